import Quillmoss.Foundation
import QtQuick

// The Settings window's content; its size is the window's.
Rectangle {
    id: root

    required property QtObject model
    required property QtObject shortcuts

    implicitWidth: 640
    implicitHeight: 480
    color: Palette.canvas

    Text {
        anchors.centerIn: parent
        text: "SettingsView"
        color: Palette.ink
        font: Typography.font(Typography.SystemMonospaced, 15, Font.Medium, 0)
    }
}
