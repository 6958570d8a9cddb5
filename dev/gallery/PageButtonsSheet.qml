import Quillmoss.Foundation
import QtQuick

// The page buttons in the gallery: squircle buttons at rest, hovered and disabled (hovered too),
// the select button in and out of selection mode with 0, 3 and 1234 selected, a tab bar of
// filter tabs (the chosen one hovered, counts 1234 and 0, one hovered) and an alert.
Rectangle {
    id: sheet

    width: 720
    height: column.implicitHeight + 48
    color: AppPalette.canvas

    Column {
        id: column

        x: 24
        y: 24
        width: parent.width - 48
        spacing: Metrics.spacingSection

        Row {
            spacing: Metrics.spacingLarge

            SquircleButton {
                fill: AppPalette.control
                Text { text: qsTranslate("Quillmoss", "Back up all now"); color: AppPalette.ink; font: Typography.font(Typography.ArchivoMedium, Metrics.textBody) }
            }
            SquircleButton {
                fill: AppPalette.control
                hovering: true
                Text { text: "Hovered"; color: AppPalette.ink; font: Typography.font(Typography.ArchivoMedium, Metrics.textBody) }
            }
            SquircleButton {
                fill: AppPalette.control
                enabled: false
                hovering: true
                Text { text: "Disabled"; color: AppPalette.ink; font: Typography.font(Typography.ArchivoMedium, Metrics.textBody) }
            }
        }
        Row {
            spacing: Metrics.spacingLarge

            SelectButton {}
            SelectButton { count: 3 }
            SelectButton { selecting: true }
            SelectButton { selecting: true; count: 3 }
            SelectButton { selecting: true; count: 1234 }
        }
        Rectangle {
            width: tabs.implicitWidth + 8
            height: 40
            radius: Metrics.radiusRow
            color: AppPalette.control

            Row {
                id: tabs

                x: 4
                y: 4
                height: 32
                spacing: Metrics.spacingHairline

                FilterTab { height: parent.height; title: qsTranslate("Quillmoss", "All"); count: 1234; on: true; hovering: true }
                FilterTab { height: parent.height; title: qsTranslate("Quillmoss", "Failed"); count: 0 }
                FilterTab { height: parent.height; title: qsTranslate("Quillmoss", "Removed"); count: 7; hovering: true }
            }
        }
        Item {
            width: parent.width
            height: 240

            QMAlert {
                shown: true
                title: qsTranslate("Quillmoss", "Clear all history?")
                message: qsTranslate("Quillmoss", "This removes the list of past updates. Copies kept for rolling back stay.")
                buttons: [{label: qsTranslate("Quillmoss", "Cancel"), role: "cancel"}, {label: qsTranslate("Quillmoss", "Clear History"), role: "destructive"}]
            }
        }
    }
}
