import Quillmoss.App
import Quillmoss.Foundation
import QtQuick
import QtQuick.Controls as Controls

// The shell sheet of the gallery: the main window's menu bar with every menu open below it,
// and the tray's image at a few counts on a light and a dark bar.
Rectangle {
    id: sheet

    required property QtObject commands
    required property var trayImages
    // The menus open once the sheet is laid out.
    property bool ready: false

    width: Math.max(1180, menus.width + 16)
    height: 560
    color: AppPalette.canvas

    Timer {
        interval: 300
        running: true
        onTriggered: sheet.ready = true
    }

    MainMenuBar {
        id: bar

        anchors.left: parent.left
        anchors.right: parent.right
        commands: sheet.commands
    }

    Row {
        id: menus

        anchors.top: bar.bottom
        anchors.topMargin: 8
        x: 8
        spacing: 8

        Repeater {
            model: sheet.commands.menus

            Item {
                id: place

                required property int index
                required property commandMenuEntry row

                width: menu.implicitWidth
                height: 1

                CommandMenu {
                    id: menu

                    commands: sheet.commands
                    menuIndex: place.index
                    title: place.row.title
                    items: place.row.items
                    modal: false
                    closePolicy: Controls.Popup.NoAutoClose
                    visible: true
                }
            }
        }
    }

    Row {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 16

        Repeater {
            model: sheet.trayImages

            Column {
                required property var modelData

                spacing: 6

                Rectangle {
                    width: 120
                    height: 26
                    color: "#F2F1EE"

                    Image {
                        anchors.centerIn: parent
                        source: modelData.light
                    }
                }

                Rectangle {
                    width: 120
                    height: 26
                    color: "#1B1A19"

                    Image {
                        anchors.centerIn: parent
                        source: modelData.dark
                    }
                }

                Text {
                    text: "count " + modelData.count
                    color: AppPalette.inkFaint
                    font: Typography.font(Typography.SystemMonospaced, 10, Font.Normal, 0.2)
                }
            }
        }
    }
}
