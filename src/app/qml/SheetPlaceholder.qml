import Quillmoss.Foundation
import QtQuick

// Stands where the main window's pages will be; it shows the last action asked of the window.
Item {
    id: root

    property QtObject shortcuts

    Column {
        anchors.centerIn: parent
        spacing: 8

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "SheetView"
            color: Palette.ink
            font: Typography.font(Typography.SystemMonospaced, 15, Font.Medium, 0)
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.shortcuts ? "action " + root.shortcuts.pendingAction + " #" + root.shortcuts.actionID : ""
            color: Palette.inkSecondary
            font: Typography.font(Typography.SystemMonospaced, 12, Font.Normal, 0)
        }
    }
}
