import Quillmoss.App
import Quillmoss.Foundation
import QtQml.Models
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts

// One menu of the menu commands: its items with their keys as shown, separators as rules.
//   commands    the MenuCommands, told which item is chosen
//   menuIndex   the menu's place among the commands' menus
//   title       its title; items  the list of its CommandMenuItem rows
Controls.Menu {
    id: commandMenu

    required property MenuCommands commands
    property int menuIndex: -1
    property alias items: entries.model

    // A menu is as wide as its widest item, which the style alone does not see to.
    readonly property real widestItem: {
        let widest = 0;
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i);
            if (item)
                widest = Math.max(widest, item.implicitWidth);
        }
        return widest;
    }

    implicitWidth: Math.max(200, widestItem + leftPadding + rightPadding)
    // A press on its own title is left to the title's click, which closes the menu: closed by
    // the press, the release would open it again.
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutsideParent

    background: Rectangle {
        implicitWidth: 200
        color: AppPalette.canvas
        border.color: AppPalette.border
        radius: Metrics.radiusMenu
    }

    Instantiator {
        id: entries

        onObjectAdded: (index, object) => commandMenu.insertItem(index, object)
        onObjectRemoved: (index, object) => commandMenu.removeItem(object)

        delegate: Controls.MenuItem {
            id: entry

            required property int index
            required property commandMenuItem row
            readonly property bool separator: entry.row.separator
            // The entry tells the menu it is in, once it is in it.
            readonly property CommandMenu owner: entry.menu as CommandMenu

            text: entry.row.title
            enabled: entry.row.enabled && !separator
            height: separator ? 9 : implicitHeight
            onTriggered: entry.owner.commands.choose(entry.owner.menuIndex, index)

            background: Rectangle {
                color: entry.highlighted ? AppPalette.hover : "transparent"
            }

            contentItem: entryContent

            Item {
                id: entryContent

                implicitWidth: entry.separator ? 0 : line.implicitWidth
                implicitHeight: entry.separator ? 1 : line.implicitHeight

                Rule {
                    visible: entry.separator
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                }

                RowLayout {
                    id: line

                    visible: !entry.separator
                    anchors.fill: parent
                    spacing: 24

                    Text {
                        Layout.fillWidth: true
                        text: entry.text
                        color: AppPalette.ink
                        opacity: entry.enabled ? 1 : 0.4
                        font: Typography.font(Typography.System, 13, Font.Normal, 0)
                    }

                    Text {
                        text: entry.row.shortcut
                        color: AppPalette.inkSecondary
                        opacity: entry.enabled ? 1 : 0.4
                        font: Typography.font(Typography.System, 13, Font.Normal, 0)
                    }
                }
            }
        }
    }
}
