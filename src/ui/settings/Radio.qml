import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// One choice of a radio group as a row: a 14-point square mark, filled while `checked`, 3 below
// the row's top so it lines up with the first line however the label wraps; the label with an
// (i) for `info`, and `note` in a smaller line under it. A click anywhere on the row says
// `clicked`; the caller decides what is checked. An unchecked row is washed while hovered.
T.AbstractButton {
    id: radio

    property string label
    property string note
    property string info
    // `checked` says whether this row is the chosen one; a click never changes it.
    // Follows the pointer; a preview may set it.
    property bool hovering: hovered
    readonly property alias wash: wash

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: mark.width + content.spacing
                   + Math.max(labelRow.implicitWidth, noteText.visible ? noteText.implicitWidth : 0)
    implicitHeight: content.implicitHeight + 8
    Accessible.role: Accessible.RadioButton
    Accessible.name: radio.label
    Accessible.checkable: true
    Accessible.checked: radio.checked

    contentItem: Item {}
    background: radioFace

    FlatButtonStyle {
        id: radioFace

        pressed: radio.pressed

        Rectangle {
            id: wash

            anchors.fill: parent
            color: radio.hovering && !radio.checked ? AppPalette.hover : "transparent"
        }
        Row {
            id: content

            y: 4
            spacing: 12

            Rectangle {
                id: mark

                y: 3
                width: 14
                height: 14
                color: radio.checked ? AppPalette.ink : "transparent"
                border.width: 1
                border.color: AppPalette.ink
            }
            Column {
                width: Math.max(0, radio.width - mark.width - content.spacing)
                spacing: 2

                Row {
                    id: labelRow

                    spacing: 8

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: radio.label
                        textFormat: Text.PlainText
                        font: Typography.font(Typography.ArchivoRegular, 14)
                        color: AppPalette.ink
                    }
                    InfoTip {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: radio.info !== ""
                        text: radio.info
                    }
                }
                Text {
                    id: noteText

                    width: parent.width
                    visible: radio.note !== ""
                    text: radio.note
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Typography.font(Typography.ArchivoRegular, 12)
                    color: AppPalette.inkSecondary
                }
            }
        }
        FocusRing {
            focused: radio.visualFocus
            inset: -3
            radius: Metrics.radiusField
        }
    }
}
