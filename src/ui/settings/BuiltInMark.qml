import Quillmoss.Foundation
import QtQuick

// The mark of the built-in update feeds: a tick and "Built in · always on", announced as one.
Row {
    spacing: 4

    Accessible.role: Accessible.StaticText
    Accessible.name: qsTranslate("Quillmoss", "Built in and always on")

    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        name: "checkmark"
        size: 10
        weight: "bold"
        color: AppPalette.inkSecondary
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTranslate("Quillmoss", "Built in · always on")
        color: AppPalette.inkSecondary
        font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
    }
}
