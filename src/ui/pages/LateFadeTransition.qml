// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick

// How the status pill's buttons come and go: its children fade in with an ease-out of 0.16 s
// after 0.14 s, and fade out with an ease-out of 0.1 s.
//   shown   whether the children are there; it keeps its children's size while they fade out,
//           and has none once they are gone
Item {
    id: fade

    property bool shown: true
    default property alias content: holder.data
    readonly property bool present: shown || holder.opacity > 0

    implicitWidth: present ? holder.childrenRect.width : 0
    implicitHeight: present ? holder.childrenRect.height : 0
    visible: present

    Item {
        id: holder

        width: fade.width
        height: fade.height
        opacity: fade.shown ? 1 : 0

        Behavior on opacity {
            SequentialAnimation {
                PauseAnimation {
                    duration: fade.shown ? 140 : 0
                }
                NumberAnimation {
                    duration: fade.shown ? 160 : 100
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.easeOut
                }
            }
        }
    }
}
