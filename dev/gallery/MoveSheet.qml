import Quillmoss.Foundation
import Quillmoss.Move
import QtQuick

// The move import of the gallery over the sample Mac's export: the sheet reviewing it, while it
// runs and once it has ended with a failure, and the pill of a running and of a failed import.
Rectangle {
    id: sheet

    required property QtObject reviewing
    required property QtObject running
    required property QtObject failed
    required property QtObject runningPill
    required property QtObject failedPill

    width: 32 + 3 * (620 + 2) + 2 * 32 + 32
    height: 32 + 18 + 662 + 32 + 18 + 60 + 32
    color: AppPalette.canvas

    component Caption: Text {
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textMini, Font.Normal, 0.2)
        color: AppPalette.inkFaint
    }
    component Framed: Rectangle {
        default property alias content: inside.data

        width: 622
        height: 662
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

    Column {
        x: 32
        y: 32
        spacing: Metrics.spacingPage

        Row {
            spacing: Metrics.spacingPage

            Repeater {
                model: [{"caption": "move · reviewing", "presenter": sheet.reviewing},
                    {"caption": "move · running", "presenter": sheet.running},
                    {"caption": "move · ended with a failure", "presenter": sheet.failed}]

                Column {
                    required property var modelData

                    spacing: Metrics.spacingSnug

                    Caption {
                        text: parent.modelData.caption
                    }
                    Framed {
                        MoveImportView {
                            width: 620
                            height: 660
                            presenter: modelData.presenter
                        }
                    }
                }
            }
        }
        Column {
            spacing: Metrics.spacingSnug

            Caption {
                text: "move · pill running, pill ended with failures"
            }
            Row {
                spacing: Metrics.spacingSection

                MoveProgressPill {
                    presenter: sheet.runningPill
                }
                MoveProgressPill {
                    presenter: sheet.failedPill
                }
            }
        }
    }
}
