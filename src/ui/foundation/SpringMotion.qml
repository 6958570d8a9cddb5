import Quillmoss.Foundation
import QtQuick

// A number moving on a spring (see Spring in Motion.h): `response` seconds and `damping` 1 for a
// spring that comes to rest without passing its end, below 1 for one that swings past it and
// back. While `reduced` (Reduce Motion, unless a view keeps its spring whatever the setting) it is
// an ease-out of `reducedSeconds`, or no motion at all while that is 0.
//     Behavior on y { SpringMotion { response: 0.3; damping: 0.86 } }
NumberAnimation {
    property real response: 0.28
    property real damping: 1
    property bool reduced: Motion.reduceMotion
    property real reducedSeconds: 0

    duration: reduced ? Motion.milliseconds(reducedSeconds) : Motion.springMilliseconds(response, damping)
    easing.type: Easing.BezierSpline
    easing.bezierCurve: reduced ? Motion.easeOut : Motion.spring(response, damping)
}
