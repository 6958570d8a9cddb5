// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick

// An alert over its parent, modal: a title, a message, what the owner puts in it (a check box)
// and its buttons stacked full width in the order given. Each button is {label, role}, role
// "cancel", "destructive", "default" or none, with its object's `name` ("alertButton<index>"
// without one) and whether it is `shown` (it is without one). Return presses the default button
// and Escape the cancel one; with no such button the key does nothing. A press reports the
// button's index, then closes the alert.
//   shown, title, message, buttons
//   contentWidth  the width of the card's texts, the owner's content and the buttons
//   answered(index), closed()
ModalLayer {
    id: alert

    property bool shown: false
    property string title
    property string message
    property var buttons: []
    readonly property alias contentWidth: body.width
    default property alias content: accessory.data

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
        id: card

        objectName: "alertCard"
        anchors.centerIn: parent
        width: 300
        height: body.implicitHeight + 40
        radius: Metrics.radiusAlert
        color: Palette.surface
        border.width: 1
        border.color: Palette.border

        Column {
            id: body

            x: 20
            y: 20
            width: card.width - 40
            spacing: Metrics.spacingLoose

            Column {
                width: parent.width
                spacing: Metrics.spacingSnug

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: alert.title
                    color: Palette.ink
                    font: Typography.font(Typography.System, Metrics.textBody, Font.Bold)
                }
                Text {
                    width: parent.width
                    visible: text !== ""
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: alert.message
                    color: Palette.inkBody
                    font: Typography.font(Typography.System, Metrics.textCaption)
                }
            }
            // Takes no room while it holds nothing shown.
            Column {
                id: accessory

                width: parent.width
            }
            Column {
                id: buttonColumn

                width: parent.width
                spacing: Metrics.spacingSmall

                Repeater {
                    model: alert.buttons

                    QMButton {
                        required property var modelData
                        required property int index

                        objectName: modelData.name ?? "alertButton" + index
                        width: buttonColumn.width
                        visible: modelData.shown ?? true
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
