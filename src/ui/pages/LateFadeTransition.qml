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

    // The children's extent from their own geometry: childrenRect, made on its first read, tells
    // of its change while the binding that first read it is still running, a loop each time the
    // children come back.
    implicitWidth: {
        let extent = 0;
        for (let i = 0; i < holder.children.length; ++i)
            extent = Math.max(extent, holder.children[i].x + holder.children[i].width);
        return present ? extent : 0;
    }
    implicitHeight: {
        let extent = 0;
        for (let i = 0; i < holder.children.length; ++i)
            extent = Math.max(extent, holder.children[i].y + holder.children[i].height);
        return present ? extent : 0;
    }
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
