// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick

// An alert over its parent, modal: a title, a message and its buttons stacked full width in the
// order given. Each button is {label, role}: "cancel", "destructive", "default" or none. Return
// presses the default button and Escape the cancel one; with no such button the key does
// nothing. A press reports the button's index, then closes the alert.
//   shown, title, message, buttons
//   answered(index), closed()
Item {
    id: alert

    property bool shown: false
    property string title
    property string message
    property var buttons: []

    signal answered(int index)
    signal closed

    function indexOfRole(role) {
        for (let i = 0; i < buttons.length; ++i) {
            if (buttons[i].role === role)
                return i;
        }
        return -1;
    }

    function press(index) {
        if (index < 0 || index >= buttons.length)
            return;
        answered(index);
        closed();
    }

    anchors.fill: parent
    visible: shown
    z: 20
    focus: shown
    onShownChanged: if (shown) forceActiveFocus()

    Keys.onReturnPressed: press(indexOfRole("default"))
    Keys.onEnterPressed: press(indexOfRole("default"))
    Keys.onEscapePressed: press(indexOfRole("cancel"))

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.18
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }
    Rectangle {
        id: card

        objectName: "alertCard"
        anchors.centerIn: parent
        width: 300
        height: body.implicitHeight + 40
        radius: 14
        color: Palette.surface
        border.width: 1
        border.color: Palette.border

        Column {
            id: body

            x: 20
            y: 20
            width: card.width - 40
            spacing: 14

            Column {
                width: parent.width
                spacing: 6

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: alert.title
                    color: Palette.ink
                    font: Typography.font(Typography.System, 13, Font.Bold)
                }
                Text {
                    width: parent.width
                    visible: text !== ""
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: alert.message
                    color: Palette.inkBody
                    font: Typography.font(Typography.System, 11)
                }
            }
            Column {
                width: parent.width
                spacing: 8

                Repeater {
                    model: alert.buttons

                    QMButton {
                        required property var modelData
                        required property int index

                        objectName: "alertButton" + index
                        width: body.width
                        kind: modelData.role === "default" ? "primary"
                              : modelData.role === "destructive" ? "glassCaution" : "secondary"
                        title: modelData.label
                        onClicked: alert.press(index)
                    }
                }
            }
        }
    }
}
