import Quillmoss.Foundation
import QtQuick

// How banners, cards, the rollback panel, the compact bar and whole pages come and go: its
// child fades in while moving down from 6 points above its place, and leaves the same way back.
//   shown      whether the child is there; it takes its child's height while shown and none
//              once it has left
//   child      the one item it holds (its children), laid out at its width
// The motion is a spring of 0.28 s, or an ease-out of 0.2 s under Reduce Motion.
Item {
    id: dropIn

    property bool shown: true
    default property alias content: holder.data
    // 0 gone, 1 in place.
    property real presence: shown ? 1 : 0

    implicitWidth: holder.childrenRect.width
    implicitHeight: shown ? holder.childrenRect.height : 0
    visible: presence > 0

    Behavior on presence {
        NumberAnimation {
            duration: Motion.reduceMotion ? Motion.milliseconds(0.2) : Motion.springMilliseconds(0.28)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.reduceMotion ? Motion.easeOut : Motion.spring(0.28)
        }
    }

    Item {
        id: holder

        width: dropIn.width
        height: childrenRect.height
        y: -6 * (1 - dropIn.presence)
        opacity: dropIn.presence
    }
}
