import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick

// The report sheet of the gallery: the problem report for an app of the sample Mac as a fresh
// form, with an address and its facts open, after a refused send, and after a sent one.
Rectangle {
    id: sheet

    required property QtObject form
    required property QtObject facts
    required property QtObject refused
    required property QtObject sent

    width: 32 + 2 * (540 + 2) + 32 + 32
    height: 32 + 2 * (18 + 600 + 2) + 32 + 32
    color: AppPalette.canvas

    component Caption: Text {
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textMini, Font.Normal, 0.2)
        color: AppPalette.inkFaint
    }
    component Framed: Rectangle {
        default property alias content: inside.data

        width: 542
        height: 602
        color: "transparent"
        border.width: 1
        border.color: AppPalette.hairline

        Item {
            id: inside

            anchors.fill: parent
            anchors.margins: 1
            clip: true
        }
    }

    Grid {
        x: 32
        y: 32
        columns: 2
        columnSpacing: 32
        rowSpacing: 32

        Column {
            spacing: Metrics.spacingSnug

            Caption {
                text: "report · form"
            }
            Framed {
                ReportIssueView {
                    width: 540
                    height: 600
                    presenter: sheet.form
                }
            }
        }
        Column {
            spacing: Metrics.spacingSnug

            Caption {
                text: "report · facts open"
            }
            Framed {
                ReportIssueView {
                    width: 540
                    height: 600
                    presenter: sheet.facts
                }
            }
        }
        Column {
            spacing: Metrics.spacingSnug

            Caption {
                text: "report · refused"
            }
            Framed {
                ReportIssueView {
                    width: 540
                    height: 600
                    presenter: sheet.refused
                }
            }
        }
        Column {
            spacing: Metrics.spacingSnug

            Caption {
                text: "report · sent"
            }
            Framed {
                ReportIssueView {
                    width: 540
                    height: 600
                    presenter: sheet.sent
                }
            }
        }
    }
}
