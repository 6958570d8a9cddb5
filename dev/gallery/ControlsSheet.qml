import Quillmoss.Foundation
import QtQuick

// The controls sheet of the gallery: every button kind at rest, under the pointer, disabled and
// with progress; the close buttons, glass, a field, the window glass of the eight themes, a
// scribble and the title bar, in the appearance and theme of the run.
Rectangle {
    id: sheet

    width: 760
    height: column.implicitHeight + 48
    color: AppPalette.canvas

    Column {
        id: column

        x: 24
        y: 24
        width: sheet.width - 48
        spacing: 18

        SmallCapsLabel { caption: "Buttons" }
        Grid {
            columns: 5
            columnSpacing: 16
            rowSpacing: 12
            verticalItemAlignment: Grid.AlignVCenter

            Repeater {
                model: ["primary", "secondary", "ghost", "reverse", "compact", "glassPrimary", "glassAccent",
                    "glassCaution"]
                delegate: Repeater {
                    id: kindRow

                    required property string modelData

                    model: [
                        { "caption": kindRow.modelData, "enabled": true, "hovering": false },
                        { "caption": "hovered", "enabled": true, "hovering": true },
                        { "caption": "disabled", "enabled": false, "hovering": false },
                        { "caption": "progress", "enabled": true, "hovering": false, "progress": 0.4 },
                        { "caption": "icons", "enabled": true, "hovering": false, "icons": true }
                    ]
                    delegate: QMButton {
                        required property var modelData

                        kind: kindRow.modelData
                        title: modelData.caption
                        enabled: modelData.enabled
                        hovering: modelData.hovering
                        progress: modelData.progress
                        leadingIcon: modelData.icons ? "arrow.down.to.line" : ""
                        icon.name: modelData.icons ? "chevron.right" : ""
                        minWidth: 120
                    }
                }
            }
        }

        Rule { weight: 1 }

        SmallCapsLabel { caption: "Close, dismiss, chevron, links" }
        Row {
            spacing: 20

            CloseButton { anchors.verticalCenter: parent.verticalCenter }
            DismissButton {
                anchors.verticalCenter: parent.verticalCenter
                label: qsTranslate("Quillmoss", "Dismiss")
            }
            ChevronCircle { anchors.verticalCenter: parent.verticalCenter }
            ChevronCircle {
                anchors.verticalCenter: parent.verticalCenter
                hovering: true
            }
            FooterLink {
                anchors.verticalCenter: parent.verticalCenter
                text: "Updates"
                active: true
            }
            FooterLink {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTranslate("Quillmoss", "History")
            }
        }

        Rule { weight: 1 }

        SmallCapsLabel { caption: "Small switch: off, on, disabled off and on" }
        Row {
            spacing: 20

            SmallSwitch { label: "Off" }
            SmallSwitch { label: "On"; isOn: true }
            SmallSwitch { label: "Disabled"; enabled: false }
            SmallSwitch { label: "Disabled, on"; enabled: false; isOn: true }
        }

        Rule { weight: 1 }

        SmallCapsLabel { caption: "Glass and field" }
        Row {
            spacing: Metrics.spacingLarge

            QMGlass {
                width: 150
                height: 44
                radius: Metrics.radiusField

                Text {
                    anchors.centerIn: parent
                    text: "Glass"
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textEmphasis)
                    color: AppPalette.ink
                }
            }
            QMGlass {
                width: 150
                height: 44
                radius: 22
                tint: AppPalette.accentFill
                fallbackTintOpacity: 1

                Text {
                    anchors.centerIn: parent
                    text: "Tinted capsule"
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textEmphasis)
                    color: AppPalette.onAccent
                }
            }
            QMTextField {
                width: 200
                height: 44
                placeholderText: qsTranslate("Quillmoss", "Search apps")
            }
            QMTextField {
                width: 128
                height: 44
                mono: true
                text: "1.2.3"
            }
        }

        Rule { weight: 1 }

        SmallCapsLabel { caption: "Window glass" }
        Grid {
            columns: 4
            spacing: Metrics.spacingSmall

            Repeater {
                model: AppTheme.all
                delegate: Item {
                    required property string modelData

                    width: 172
                    height: 96

                    WindowGlass {
                        anchors.fill: parent
                        theme: parent.modelData
                    }
                    Text {
                        x: 10
                        y: 8
                        text: AppTheme.names[parent.modelData]
                        font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                        color: AppPalette.ink
                    }
                }
            }
        }

        Rule { weight: 1 }

        SmallCapsLabel { caption: "Scribble and title bar" }
        Scribbled {
            text: "updates"
            font: Typography.font(Typography.ArchivoMedium, Metrics.titleHero)
            tracking: -1.6
        }
        Rectangle {
            width: column.width
            height: titleBar.height
            color: "transparent"
            border.color: AppPalette.border

            TitleBar {
                id: titleBar

                width: parent.width
                closable: true
            }
        }
    }
}
