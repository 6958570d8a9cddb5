import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The desktop's switch at its small size: a capsule track 32 by 18 in `tint` while on and in the
// track grey while off, a round knob easing from end to end (it jumps under Reduce Motion). Its
// label only names it to assistive tools. A click asks for the other state with `toggled` and
// leaves `isOn` to its owner, so the switch keeps showing what its owner holds. Disabled, it is
// drawn at half strength and clicks change nothing.
//   label, isOn, tint
//   toggled(bool value)
T.AbstractButton {
    id: control

    property string label
    property bool isOn: false
    property color tint: AppPalette.accent
    readonly property string accessibleValue: isOn ? qsTranslate("Quillmoss", "On") : qsTranslate("Quillmoss", "Off")
    readonly property alias track: track
    readonly property alias knob: knob

    signal toggled(bool value)

    implicitWidth: 32
    implicitHeight: 18
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.5
    // Not checkable, so a click leaves the state to the owner; `checked` hands it to assistive tools.
    checked: isOn
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.description: accessibleValue
    Accessible.checkable: true
    Accessible.checked: isOn
    onClicked: toggled(!isOn)

    contentItem: Item {}
    // A child rather than the background: the track and the knob have ids the switch hands out.
    Item {
        anchors.fill: parent

        Rectangle {
            id: track

            anchors.fill: parent
            radius: height / 2
            color: control.isOn ? control.tint : AppPalette.controlStrong
            border.width: control.isOn ? 0 : 1
            border.color: AppPalette.border
        }
        // Near white in both appearances, as the desktop draws it, with a faint edge so it still
        // reads on a light track.
        Rectangle {
            id: knob

            x: control.isOn ? track.width - width - 1 : 1
            y: 1
            width: track.height - 2
            height: width
            radius: width / 2
            color: Appearance.dark ? AppPalette.ink : AppPalette.surface
            border.width: 1
            border.color: AppPalette.border

            Behavior on x {
                enabled: !Motion.reduceMotion
                NumberAnimation {
                    duration: Motion.milliseconds(0.18)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.easeOut
                }
            }
        }
        FocusRing {
            focused: control.visualFocus
            inset: -3
            radius: control.height / 2 + 3
        }
    }
}
