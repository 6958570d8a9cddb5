import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// The tray's panel. It stands in for the panel's real content, which comes later; until then
// it offers the way to the main window.
Rectangle {
    id: root

    required property QtObject statusItem

    implicitWidth: 320
    implicitHeight: 120
    color: Palette.canvas
    border.color: Palette.border

    // Built anew, in the new language, when the app language switches.
    AppLanguageModifier {
        anchors.fill: parent

        content: Component {
            Item {
                Column {
                    anchors.centerIn: parent
                    spacing: 12

                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "MenuBarPanel"
                        color: Palette.inkSecondary
                        font: Typography.font(Typography.SystemMonospaced, 13, Font.Medium, 0)
                    }

                    QMButton {
                        anchors.horizontalCenter: parent.horizontalCenter
                        title: qsTr("Open Quillmoss")
                        onClicked: root.statusItem.openSheet()
                    }
                }
            }
        }
    }
}
