import Quillmoss.Foundation
import QtQuick

// How far a block of the Settings list is there, 0 to 1: a new query within a search eases a
// block in or out (its height and its opacity); anything else shows or hides it at once.
//   present    whether the block is there
//   animated   whether the window eases such a change now
QtObject {
    id: presence

    property bool present: false
    property bool animated: false
    property real value: present ? 1 : 0

    Behavior on value {
        enabled: presence.animated

        NumberAnimation {
            duration: Motion.milliseconds(0.18)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }
}
