import Quillmoss.Foundation
import QtQuick

// How an empty state's parts come in: an ease-out over 0.35 s, none with Reduce Motion.
Behavior {
    enabled: !Motion.reduceMotion

    NumberAnimation {
        duration: Motion.milliseconds(0.35)
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Motion.easeOut
    }
}
