import Quillmoss.Foundation
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// The "…" of a section header that moves the section up or down among the sections or puts
// the default order back.
//   canMoveUp, canMoveDown         from the sections listed now
//   moveUp(), moveDown(), reset()  once per chosen item
T.AbstractButton {
    id: reorder

    property bool canMoveUp: false
    property bool canMoveDown: false

    signal moveUp
    signal moveDown
    signal reset

    implicitWidth: 22
    implicitHeight: 22
    focusPolicy: Qt.StrongFocus
    Accessible.name: qsTranslate("Quillmoss", "Reorder categories")
    onClicked: menu.popup(0, height)

    contentItem: Item {}
    background: SymbolImage {
        anchors.centerIn: parent
        name: "ellipsis"
        size: 12
        weight: "medium"
        color: AppPalette.inkSecondary
    }
    HoverTip {
        text: qsTranslate("Quillmoss", "Reorder categories")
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
        Controls.MenuSeparator {}
        Controls.MenuItem {
            text: qsTranslate("Quillmoss", "Reset category order")
            onTriggered: reorder.reset()
        }
    }
}
