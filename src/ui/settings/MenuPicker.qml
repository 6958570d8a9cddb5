import Quillmoss.Foundation
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// A pop-up menu at its ideal size: the chosen row's text and the up-down chevron; a click lists
// `rows` (their texts; the rows whose places `separators` holds draw as rules) with the chosen one
// ticked, and picking one says `chosen` with its row. `label` is not shown: it names the menu for accessibility.
T.AbstractButton {
    id: picker

    property string label
    property list<string> rows
    property list<int> separators
    property int currentIndex: -1
    property string currentText
    // Follows the pointer; a preview may set it.
    property bool hovering: hovered
    readonly property alias menu: menu

    signal chosen(int row)

    function isSeparator(row) {
        for (let i = 0; i < separators.length; ++i) {
            if (separators[i] === row)
                return true;
        }
        return false;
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
    background: pickerFace

    FlatButtonStyle {
        id: pickerFace

        pressed: picker.pressed

        Rectangle {
            anchors.fill: parent
            radius: Metrics.radiusSegment
            color: picker.hovering ? AppPalette.controlStrong : AppPalette.control
            border.width: 1
            border.color: AppPalette.border
        }
        Text {
            id: shown

            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: picker.currentText
            textFormat: Text.PlainText
            font: Typography.font(Typography.ArchivoRegular, 13)
            color: AppPalette.ink
        }
        SymbolImage {
            id: chevron

            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.up.chevron.down"
            size: 10
            weight: "semibold"
            color: AppPalette.inkSecondary
        }
        FocusRing {
            focused: picker.visualFocus
            inset: -3
            radius: Metrics.radiusRow
        }
    }

    // The menu follows `rows`: entries of the same kind are kept and given their new text, so a
    // change of language or time zone destroys nothing the menu may still be laying out; only
    // surplus entries and entries of the other kind are replaced.
    // Entries are made inside the menu's list, which owns them: an entry without an owner
    // belongs to the script engine, whose collector may destroy it while the menu still shows
    // it, and the menu itself is no item, so an entry made under it stands outside any scene.
    function rebuildMenu() {
        for (let i = menu.count - 1; i >= picker.rows.length; --i)
            menu.removeItem(menu.itemAt(i));
        for (let i = 0; i < picker.rows.length; ++i) {
            const separator = picker.isSeparator(i);
            const existing = i < menu.count ? menu.itemAt(i) : null;
            if (existing && (existing.row === undefined) === separator) {
                if (!separator) {
                    existing.text = picker.rows[i];
                    existing.row = i;
                }
                continue;
            }
            if (existing)
                menu.removeItem(existing);
            menu.insertItem(i, separator ? separatorComponent.createObject(menu.contentItem)
                                         : itemComponent.createObject(menu.contentItem, {
                                                                          "text": picker.rows[i],
                                                                          "row": i,
                                                                          "owner": picker
                                                                      }));
        }
    }

    onRowsChanged: rebuildMenu()
    onSeparatorsChanged: rebuildMenu()
    Component.onCompleted: rebuildMenu()

    Controls.Menu {
        id: menu
    }
    Component {
        id: itemComponent

        Controls.MenuItem {
            id: entry

            property int row: -1
            // The picker it is an entry of, handed over when it is made.
            property MenuPicker owner: null

            checkable: true
            checked: owner !== null && row === owner.currentIndex
            onTriggered: {
                // Triggering flips the tick; the choice decides it.
                checked = Qt.binding(() => entry.owner !== null && entry.row === entry.owner.currentIndex);
                owner.chosen(row);
            }
        }
    }
    Component {
        id: separatorComponent

        Controls.MenuSeparator {}
    }
}
