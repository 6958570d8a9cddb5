import Quillmoss.Foundation
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts

// The main window's menus along its top edge, built from the menu commands, and their keys,
// which work from every window of the program.
Controls.MenuBar {
    id: root

    required property QtObject commands

    implicitHeight: 32

    background: Rectangle {
        color: Palette.surface

        Rule {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }

    Instantiator {
        model: root.commands.menus
        onObjectAdded: (index, object) => root.insertMenu(index, object)
        onObjectRemoved: (index, object) => root.removeMenu(object)

        delegate: Controls.Menu {
            id: menu

            readonly property int menuIndex: index

            title: modelData.title

            Instantiator {
                model: modelData.items
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)

                delegate: Controls.MenuItem {
                    id: entry

                    readonly property bool separator: modelData.separator

                    text: modelData.title
                    enabled: modelData.enabled && !separator
                    height: separator ? 9 : implicitHeight
                    onTriggered: root.commands.choose(menu.menuIndex, index)

                    contentItem: Item {
                        implicitWidth: separator ? 0 : row.implicitWidth
                        implicitHeight: separator ? 1 : row.implicitHeight

                        Rule {
                            visible: entry.separator
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                        }

                        RowLayout {
                            id: row

                            visible: !entry.separator
                            anchors.fill: parent
                            spacing: 24

                            Text {
                                Layout.fillWidth: true
                                text: entry.text
                                color: Palette.ink
                                opacity: entry.enabled ? 1 : 0.4
                                font: Typography.font(Typography.System, 13, Font.Normal, 0)
                            }

                            Text {
                                text: modelData.shortcut
                                color: Palette.inkSecondary
                                opacity: entry.enabled ? 1 : 0.4
                                font: Typography.font(Typography.System, 13, Font.Normal, 0)
                            }
                        }
                    }
                }
            }
        }
    }

    Instantiator {
        model: root.commands.shortcuts

        delegate: Shortcut {
            sequence: modelData.sequence
            context: Qt.ApplicationShortcut
            onActivated: root.commands.choose(modelData.menu, modelData.item)
        }
    }
}
