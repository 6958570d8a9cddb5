import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The app's labelled switch: a square track 34 by 18, its knob springing from end to end (it
// jumps under Reduce Motion), then the label; a click on either asks for the other state with
// `toggled` and leaves `isOn` to its owner, so a switch bound to a setting keeps following it
// (and shows a refusal) after the click. With `info`, an (i) follows outside the button, so clicking it never flips the
// switch. Disabled, all of it is drawn at 0.42 and clicks change nothing. Without `labelShown`
// the label only names the switch to assistive tools.
Item {
    id: toggle

    property string label
    property bool labelShown: true
    property bool isOn: false
    property string info
    readonly property string accessibleValue: isOn ? qsTranslate("Quillmoss", "On") : qsTranslate("Quillmoss", "Off")
    readonly property alias knob: knob
    readonly property alias button: button
    readonly property alias infoTip: infoTip

    signal toggled(bool value)

    implicitWidth: line.implicitWidth
    implicitHeight: line.implicitHeight

    Row {
        id: line

        spacing: 8

        T.AbstractButton {
            id: button

            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: content.implicitWidth
            implicitHeight: content.implicitHeight
            focusPolicy: Qt.StrongFocus
            opacity: toggle.enabled ? 1 : 0.42
            // The button hands its own checked state to assistive tools when they first look,
            // over the accessible one: it carries the switch's state too. Not checkable, so a
            // click leaves the state to the owner.
            checked: toggle.isOn
            Accessible.role: Accessible.Button
            Accessible.name: toggle.label
            Accessible.description: toggle.accessibleValue
            Accessible.checkable: true
            Accessible.checked: toggle.isOn
            onClicked: toggle.toggled(!toggle.isOn)

            contentItem: Item {}
            background: buttonFace

            FlatButtonStyle {
                id: buttonFace

                pressed: button.pressed

                Row {
                    id: content

                    spacing: 12

                    Item {
                        id: track

                        anchors.verticalCenter: parent.verticalCenter
                        width: 34
                        height: 18

                        Rectangle {
                            anchors.fill: parent
                            color: toggle.isOn ? AppPalette.accentFill : AppPalette.inkFaint
                            border.width: toggle.isOn ? 0 : 1
                            border.color: AppPalette.hairline
                        }
                        Rectangle {
                            id: knob

                            x: toggle.isOn ? track.width - 3 - width : 3
                            y: 3
                            width: 12
                            height: 12
                            color: AppPalette.canvas

                            Behavior on x {
                                enabled: !Motion.reduceMotion
                                NumberAnimation {
                                    duration: Motion.springMilliseconds(0.18)
                                    easing.type: Easing.BezierSpline
                                    easing.bezierCurve: Motion.spring(0.18)
                                }
                            }
                        }
                        FocusRing {
                            focused: button.visualFocus
                            inset: -3
                            radius: Metrics.radiusField
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: toggle.labelShown
                        text: toggle.label
                        textFormat: Text.PlainText
                        font: Typography.font(Typography.ArchivoRegular, 14)
                        color: AppPalette.ink
                    }
                }
            }
        }
        InfoTip {
            id: infoTip

            anchors.verticalCenter: parent.verticalCenter
            visible: toggle.info !== ""
            text: toggle.info
            opacity: toggle.enabled ? 1 : 0.42
        }
    }
}
