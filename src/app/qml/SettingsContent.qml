import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// The Settings window's content; the window takes its size. The window has no title bar, so
// dragging the background moves it.
Rectangle {
    id: root

    required property QtObject model
    required property QtObject shortcuts

    implicitWidth: 640
    implicitHeight: 480
    color: Palette.canvas

    DragHandler {
        target: null
        onActiveChanged: {
            if (active)
                root.Window.window.startSystemMove();
        }
    }

    // Built anew, in the new language, when the app language switches.
    AppLanguageModifier {
        anchors.fill: parent

        content: Component {
            Item {
                Text {
                    anchors.centerIn: parent
                    text: "SettingsView"
                    color: Palette.ink
                    font: Typography.font(Typography.SystemMonospaced, 15, Font.Medium, 0)
                }
            }
        }
    }
}
