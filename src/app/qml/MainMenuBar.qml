import Quillmoss.App
import Quillmoss.Foundation
import QtQml.Models
import QtQuick
import QtQuick.Controls as Controls

// The main window's menus along its top edge, built from the menu commands, and their keys,
// which work from every window of the program.
Controls.MenuBar {
    id: root

    required property MenuCommands commands

    implicitHeight: 32

    background: Rectangle {
        color: AppPalette.surface

        Rule {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }

    // A title is lit while its menu shows, never by the pointer: the bar forgets the open menu,
    // when it closes some other way (Escape, a chosen item, a click elsewhere), only while the
    // pointer is off the title, so a hovered title would stay lit with the bar still in its
    // open-menu mode: the next title opening on mere hover and its click closing it again.
    delegate: Controls.MenuBarItem {
        id: title

        hoverEnabled: false

        contentItem: Text {
            text: title.text
            color: AppPalette.ink
            font: Typography.font(Typography.System, 13, Font.Normal, 0)
            verticalAlignment: Text.AlignVCenter
        }

        background: Rectangle {
            color: title.menu !== null && title.menu.visible ? AppPalette.hover : "transparent"
        }
    }

    Instantiator {
        model: root.commands.menus
        onObjectAdded: (index, object) => root.insertMenu(index, object)
        onObjectRemoved: (index, object) => root.removeMenu(object)

        delegate: CommandMenu {
            required property int index
            required property commandMenuEntry row

            title: row.title
            items: row.items
            commands: root.commands
            menuIndex: index
        }
    }

    Instantiator {
        model: root.commands.shortcuts

        delegate: Shortcut {
            required property commandShortcut row

            sequence: row.sequence
            context: Qt.ApplicationShortcut
            onActivated: root.commands.choose(row.menu, row.item)
        }
    }
}
