import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// The inside of an app's row, made once the list hands the row its app: the ground, the
// selection box, the row's button with what the row reads as, and the context menu. An app
// leaving the list takes its row object first, and the bindings here hear of that before the
// row lets them go, so they read the row as possibly gone; a handler runs only on a click, with
// the row there.
//   host   the InventoryRow it fills
Item {
    id: rowBody

    required property InventoryRow host
    readonly property bool checkboxFocused: checkbox.activeFocus
    readonly property string spokenStatus: (rowButton.contentItem as InventoryRowLabel)?.spokenStatus ?? ""

    implicitHeight: rowButton.implicitHeight + 18

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }
    Rectangle {
        objectName: "ground"
        anchors.fill: parent
        radius: Metrics.radiusRow
        color: (rowBody.host.row?.revealed ?? false) ? Qt.alpha(AppPalette.accentFill, 0.28)
                                         : rowBody.host.hovering ? AppPalette.hover : "transparent"

        // The reveal's tint eases in and out also with reduced motion.
        Behavior on color {
            ColorAnimation {
                duration: 400
                easing.type: Easing.OutCubic
            }
        }
    }
    RowCheckbox {
        id: checkbox

        objectName: "selectBox"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        checked: rowBody.host.row?.isSelected ?? false
        name: rowBody.host.row?.displayName ?? ""
        opacity: rowBody.host.checkboxShown ? 1 : 0
        onClicked: rowBody.host.row.toggleSelection()

        Behavior on opacity {
            enabled: !Motion.reduceMotion
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }
    }
    T.AbstractButton {
        id: rowButton

        objectName: "rowButton"
        anchors.left: checkbox.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: rowButton.contentItem.implicitHeight
        focusPolicy: Qt.StrongFocus
        Accessible.name: rowBody.host.row?.accessibleLabel ?? ""
        onClicked: rowBody.host.select()

        // The label is the content, above the button, so the controls in it take
        // their own clicks.
        contentItem: InventoryRowLabel {
            row: rowBody.host.row
            statusWidth: rowBody.host.statusWidth
            hovering: rowBody.host.hovering || rowButton.visualFocus
            pressed: rowButton.pressed
            focused: rowButton.visualFocus
        }
    }
    Controls.Menu {
        id: menu

        Controls.MenuItem {
            visible: (rowBody.host.row?.automaticTitle ?? "") !== ""
            height: visible ? implicitHeight : 0
            text: rowBody.host.row?.automaticTitle ?? ""
            onTriggered: rowBody.host.row.toggleAutomatic()
        }
        Controls.MenuItem {
            text: qsTranslate("Quillmoss", "Report a problem…")
            onTriggered: rowBody.host.row.askForSupport()
        }
    }
}
