// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// A pop-up menu at its ideal size: the chosen row's text and the up-down chevron; a click lists
// `rows` (texts, or {text, separator} objects) with the chosen one ticked, and picking one says
// `chosen` with its row. `label` is not shown: it names the menu for accessibility.
T.AbstractButton {
    id: picker

    property string label
    property var rows: []
    property int currentIndex: -1
    property string currentText
    // Follows the pointer; a preview may set it.
    property bool hovering: hovered
    readonly property alias menu: menu

    signal chosen(int row)

    function rowText(row) {
        return typeof row === "string" ? row : row.text;
    }

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: shown.implicitWidth + chevron.width + 6 + 20
    implicitHeight: Math.max(shown.implicitHeight, chevron.height) + 10
    Accessible.role: Accessible.ComboBox
    Accessible.name: picker.label
    Accessible.description: picker.currentText
    onClicked: menu.popup(0, picker.height + 2)

    contentItem: Item {}
    background: FlatButtonStyle {
        pressed: picker.pressed

        Rectangle {
            anchors.fill: parent
            radius: 7
            color: picker.hovering ? Palette.controlStrong : Palette.control
            border.width: 1
            border.color: Palette.border
        }
        Text {
            id: shown

            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: picker.currentText
            textFormat: Text.PlainText
            font: Typography.font(Typography.ArchivoRegular, 13)
            color: Palette.ink
        }
        SymbolImage {
            id: chevron

            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.up.chevron.down"
            size: 10
            weight: "semibold"
            color: Palette.inkSecondary
        }
        FocusRing {
            focused: picker.visualFocus
            inset: -3
            radius: 10
        }
    }

    // The menu follows `rows` whole: few rows, and separators among them.
    function rebuildMenu() {
        // Counted down by index: a removal that leaves an entry behind must not loop forever.
        for (let i = menu.count - 1; i >= 0; --i)
            menu.removeItem(menu.itemAt(i));
        for (let i = 0; i < picker.rows.length; ++i) {
            const row = picker.rows[i];
            if (typeof row !== "string" && row.separator)
                menu.addItem(separatorComponent.createObject(null));
            else
                menu.addItem(itemComponent.createObject(null, {
                    "text": picker.rowText(row),
                    "row": i
                }));
        }
    }

    onRowsChanged: rebuildMenu()
    Component.onCompleted: rebuildMenu()

    Controls.Menu {
        id: menu
    }
    Component {
        id: itemComponent

        Controls.MenuItem {
            property int row: -1

            checkable: true
            checked: row === picker.currentIndex
            onTriggered: {
                // Triggering flips the tick; the choice decides it.
                checked = Qt.binding(() => row === picker.currentIndex);
                picker.chosen(row);
            }
        }
    }
    Component {
        id: separatorComponent

        Controls.MenuSeparator {}
    }
}
