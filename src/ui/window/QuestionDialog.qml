// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick

// A question of the main window, modal over it: a title, a message, up to three buttons stacked
// full width and an optional check box. Return answers the default button and Escape the cancel
// one. Every button reports its answer first and the close after it, so a close finds the
// question already answered; the host refuses through the close only what is still asked.
//   shown          whether the question is asked
//   title, message the texts
//   defaultLabel   the first button, the default (answer 0)
//   otherLabel     the second button (answer 1); none when empty
//   cancelLabel    the cancel button (answer 2)
//   toggleLabel    the check box's label; no check box when empty
//   toggleChecked  whether it is ticked
//   answered(answer), toggled(checked), closed()
Item {
    id: dialog

    property bool shown: false
    property string title
    property string message
    property string defaultLabel
    property string otherLabel
    property string cancelLabel
    property string toggleLabel
    property bool toggleChecked: false

    signal answered(int answer)
    signal toggled(bool checked)
    signal closed

    function answer(choice) {
        answered(choice);
        closed();
    }

    anchors.fill: parent
    visible: shown
    z: 20
    focus: shown
    onShownChanged: if (shown) forceActiveFocus()

    Keys.onReturnPressed: answer(0)
    Keys.onEnterPressed: answer(0)
    Keys.onEscapePressed: answer(2)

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

        objectName: "questionCard"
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
                    text: dialog.title
                    color: Palette.ink
                    font: Typography.font(Typography.System, 13, Font.Bold)
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: dialog.message
                    color: Palette.inkBody
                    font: Typography.font(Typography.System, 11)
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: dialog.toggleLabel !== ""
                spacing: 8

                RowCheckbox {
                    id: toggle

                    objectName: "questionToggle"
                    anchors.verticalCenter: parent.verticalCenter
                    name: dialog.toggleLabel
                    checked: dialog.toggleChecked
                    onClicked: dialog.toggled(!dialog.toggleChecked)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, body.width - 24)
                    wrapMode: Text.Wrap
                    text: dialog.toggleLabel
                    color: Palette.ink
                    font: Typography.font(Typography.System, 11)

                    TapHandler {
                        onTapped: dialog.toggled(!dialog.toggleChecked)
                    }
                }
            }
            Column {
                width: parent.width
                spacing: 8

                QMButton {
                    objectName: "defaultButton"
                    width: parent.width
                    kind: "primary"
                    title: dialog.defaultLabel
                    onClicked: dialog.answer(0)
                }
                QMButton {
                    objectName: "otherButton"
                    width: parent.width
                    visible: dialog.otherLabel !== ""
                    kind: "secondary"
                    title: dialog.otherLabel
                    onClicked: dialog.answer(1)
                }
                QMButton {
                    objectName: "cancelButton"
                    width: parent.width
                    kind: "secondary"
                    title: dialog.cancelLabel
                    onClicked: dialog.answer(2)
                }
            }
        }
    }
}
