import Quillmoss.Foundation
import QtQuick

// The pressed feedback of every custom-drawn control: put it over the control with the face
// inside; while `pressed` the face is at 0.72 opacity and 0.985 of its size about its centre,
// easing there and back over 0.12 s. Nothing else is drawn.
Item {
    id: style

    property bool pressed: false

    opacity: pressed ? 0.72 : 1
    scale: pressed ? 0.985 : 1

    // Off under Reduce Motion: an animation of no length would still land a frame late.
    Behavior on opacity {
        enabled: !Motion.reduceMotion

        NumberAnimation {
            duration: Motion.milliseconds(0.12)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }
    Behavior on scale {
        enabled: !Motion.reduceMotion

        NumberAnimation {
            duration: Motion.milliseconds(0.12)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }
}
