import Quillmoss.App
import Quillmoss.Foundation
import Quillmoss.MenuBar as MenuBar
import Quillmoss.Settings
import Quillmoss.Window
import QtQuick

// The tray's panel: the menu bar panel over the presenter it declares from the panel's context,
// with the shortcut toasts over it. Its window follows the panel's height.
Item {
    id: root

    // What the panel is built over (a PanelContext); without it (a preview) the panel shows
    // nothing of the model.
    property PanelContext context: null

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
                    presenter: made.presenter !== null && made.presenter.ready ? made.presenter : null

                    // Only over a context: a preview has no services to hand it.
                    Loader {
                        id: made

                        readonly property MenuBar.MenuBarPanelPresenter presenter: item as MenuBar.MenuBarPanelPresenter

                        active: root.context !== null
                        sourceComponent: Component {
                            MenuBar.MenuBarPanelPresenter {
                                model: root.context.model
                                history: root.context.history
                                tools: root.context.tools
                                clock: root.context.clock
                                queue: root.context.queueActions
                                shell: root.context.shell
                            }
                        }
                    }
                }
                ShortcutToastHost {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 16
                    shortcuts: root.context !== null ? root.context.shortcuts : null
                }
            }
        }
    }
}
