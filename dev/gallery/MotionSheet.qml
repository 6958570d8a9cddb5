import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// Motions of the shared pieces, drawn as a strip of frames: a line under a row springs open (a
// History row's detail, a Backups group's versions), the raised face of a tab bar slides to the
// tab that comes on, and an empty state's art fans out on its swinging spring.
StripSheet {
    id: sheet

    width: 800
    height: 170

    component Caption: Text {
        color: AppPalette.inkSecondary
        font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
    }

    Row {
        x: 24
        y: 16
        spacing: 32

        Column {
            width: 200
            spacing: 8

            Caption {
                text: "row opens · spring 0.24"
            }
            Rectangle {
                width: 200
                height: rows.implicitHeight + 16
                radius: Metrics.radiusRow
                color: AppPalette.surface
                border.width: 1
                border.color: AppPalette.border

                Column {
                    id: rows

                    x: 12
                    y: 8
                    width: parent.width - 24

                    Text {
                        text: "Gone"
                        color: AppPalette.ink
                        font: Typography.font(Typography.ArchivoMedium, Metrics.textBody)
                    }
                    SpringReveal {
                        width: parent.width
                        open: sheet.turned

                        Text {
                            width: parent.width
                            text: "1.0 → 2.0 · Disk full"
                            wrapMode: Text.Wrap
                            color: AppPalette.inkSecondary
                            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                        }
                    }
                    Text {
                        text: "Other"
                        color: AppPalette.ink
                        font: Typography.font(Typography.ArchivoMedium, Metrics.textBody)
                    }
                }
            }
        }
        Column {
            width: 200
            spacing: 8

            Caption {
                text: "tab slides · spring 0.2"
            }
            Rectangle {
                width: tabs.implicitWidth + 8
                height: 40
                radius: Metrics.radiusRow
                color: AppPalette.control

                SlidingHighlightGroup {
                    id: slide

                    animated: true
                    response: 0.2
                }
                Row {
                    id: tabs

                    x: 4
                    y: 4
                    height: 32
                    spacing: Metrics.spacingHairline

                    FilterTab {
                        height: parent.height
                        title: qsTranslate("Quillmoss", "All")
                        count: 12
                        on: !sheet.turned
                        highlight: slide
                    }
                    FilterTab {
                        height: parent.height
                        title: qsTranslate("Quillmoss", "Failed")
                        count: 2
                        on: sheet.turned
                        highlight: slide
                    }
                }
            }
        }
        Column {
            width: 200
            spacing: 8

            Caption {
                text: "art fans out · spring 0.5, damping 0.6"
            }
            EmptyArt {
                shown: sheet.turned
                glyph: "search"
            }
        }
    }
}
