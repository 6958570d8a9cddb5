import Quillmoss.Foundation
import Quillmoss.MenuBar as MenuBar
import Quillmoss.Settings
import Quillmoss.Window
import QtQuick

// The tray's panel: the menu bar panel over a presenter the sheet host makes for it, with the
// shortcut toasts over it. Its window follows the panel's height.
Item {
    id: root

    required property QtObject statusItem
    // Without a host (a preview) the panel shows nothing of the model.
    property QtObject sheetHost: null
    property QtObject shortcuts: null
    // What the panel is built over (a PanelContext); none in a preview.
    property QtObject context: null

    implicitWidth: 340
    implicitHeight: modifier.implicitHeight > 0 ? modifier.implicitHeight : 120

    onImplicitHeightChanged: if (Window.window && Window.window.height !== implicitHeight)
                                 Window.window.height = implicitHeight

    // Built anew, in the new language, when the app language switches.
    AppLanguageModifier {
        id: modifier

        anchors.fill: parent

        content: Component {
            Item {
                id: content

                implicitWidth: panel.implicitWidth
                implicitHeight: panel.implicitHeight

                MenuBar.MenuBarPanel {
                    id: panel

                    objectName: "menuBarPanel"
                    presenter: root.sheetHost ? root.sheetHost.menuBarPanelFor(content, root.statusItem) : null
                }
                ShortcutToastHost {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 16
                    shortcuts: root.shortcuts
                }
            }
        }
    }
}
