import Quillmoss.Foundation
import QtQuick

// The foundation sheet of the gallery: the themes, the palette, the type, the caption and the
// rule, in the appearance and theme of the run.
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

        SmallCapsLabel { caption: "Themes" }
        Row {
            spacing: Metrics.spacingSmall
            Repeater {
                model: AppTheme.all
                delegate: Column {
                    required property string modelData
                    spacing: Metrics.spacingTight
                    Rectangle {
                        width: 80
                        height: 36
                        radius: Metrics.radiusTip
                        color: AppTheme.background(parent.modelData, Appearance.dark)
                        border.color: AppPalette.border
                        Rectangle {
                            anchors.centerIn: parent
                            width: 18
                            height: 18
                            radius: Metrics.radiusChip
                            color: AppTheme.swatch(parent.parent.modelData)
                        }
                    }
                    Text {
                        text: AppTheme.names[parent.modelData]
                        font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                        color: AppPalette.inkSecondary
                    }
                }
            }
        }

        Rule { weight: 1 }

        SmallCapsLabel { caption: "Palette" }
        Grid {
            columns: 5
            spacing: Metrics.spacingSmall
            Repeater {
                model: ["canvas", "canvasEdge", "surface", "control", "controlStrong", "ink", "inkSoft",
                    "inkSecondary", "inkBody", "inkFaint", "accent", "accentFill", "onAccent", "accentWash",
                    "alert", "onAlert", "hairline", "border", "hover"]
                delegate: Row {
                    required property string modelData
                    spacing: Metrics.spacingSnug
                    width: 136
                    Rectangle {
                        width: 28
                        height: 20
                        radius: Metrics.radiusCheck
                        color: AppPalette[parent.modelData]
                        border.color: AppPalette.border
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: parent.modelData
                        font: Typography.font(Typography.SystemMonospaced, Metrics.textMini)
                        color: AppPalette.ink
                    }
                }
            }
        }

        Rule { weight: 1 }

        SmallCapsLabel { caption: "Type" }
        Column {
            spacing: Metrics.spacingSnug
            Text {
                text: "Archivo ExtraBold 28"
                font: Typography.font(Typography.ArchivoExtraBold, Metrics.titleSheet)
                color: AppPalette.ink
            }
            Text {
                text: "Archivo Medium 17"
                font: Typography.font(Typography.ArchivoMedium, 17)
                color: AppPalette.ink
            }
            Text {
                text: "Archivo Regular 13.5, a half size"
                font: Typography.font(Typography.ArchivoRegular, Metrics.textEmphasis)
                color: AppPalette.inkBody
            }
            Text {
                text: "System 13 semibold"
                font: Typography.font(Typography.System, Metrics.textBody, Font.DemiBold)
                color: AppPalette.ink
            }
            Text {
                text: "System monospaced 12 · 1.2.3 → 1.2.4"
                font: Typography.font(Typography.SystemMonospaced, Metrics.textSmall)
                color: AppPalette.accent
            }
        }

        Rule { weight: 1 }

        SmallCapsLabel { caption: "Caption" }
        Row {
            spacing: Metrics.spacingSection
            SmallCapsLabel { caption: "Version" }
            SmallCapsLabel {
                width: 160
                caption: "A caption too long for its column"
                color: AppPalette.ink
            }
            SmallCapsLabel {
                width: 90
                caption: "A caption far too long for its column"
                color: AppPalette.alert
            }
        }

        Rule { weight: 1 }

        SmallCapsLabel { caption: "Rule" }
        Item {
            width: 300
            height: 12
            Rule {
                anchors.verticalCenter: parent.verticalCenter
                weight: 1
            }
        }
        Item {
            width: 300
            height: 12
            Rule {
                anchors.verticalCenter: parent.verticalCenter
                weight: 2
            }
        }
    }
}
