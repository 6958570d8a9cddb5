import Quillmoss.Foundation
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// The three lines of a tool card that move the card up or down among the cards shown.
//   name                        the manager's name, heard by assistive technology
//   canMoveUp, canMoveDown      whether each move is possible
//   moveUp(), moveDown()        once per chosen item
T.AbstractButton {
    id: reorder

    property string name
    property bool canMoveUp: false
    property bool canMoveDown: false

    signal moveUp
    signal moveDown

    implicitWidth: 22
    implicitHeight: 22
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: name
    onClicked: menu.popup(0, height)

    contentItem: Item {}
    background: FlatButtonStyle {
        pressed: reorder.pressed

        SymbolImage {
            anchors.centerIn: parent
            name: "line.3.horizontal"
            size: 11
            weight: "medium"
            color: AppPalette.inkSecondary
        }
        FocusRing {
            anchors.fill: parent
            focused: reorder.visualFocus
            radius: Metrics.radiusMenu
        }
    }
    Controls.Menu {
        id: menu

        Controls.MenuItem {
            text: qsTranslate("Quillmoss", "Move up")
            icon.source: "image://symbol/arrow.up?size=12&weight=regular&color=" + encodeURIComponent(AppPalette.ink)
            enabled: reorder.canMoveUp
            onTriggered: reorder.moveUp()
        }
        Controls.MenuItem {
            text: qsTranslate("Quillmoss", "Move down")
            icon.source: "image://symbol/arrow.down?size=12&weight=regular&color=" + encodeURIComponent(AppPalette.ink)
            enabled: reorder.canMoveDown
            onTriggered: reorder.moveDown()
        }
    }
}
