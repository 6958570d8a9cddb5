import Quillmoss.Foundation
import QtQuick

// The selection highlight of one item, put where the highlight goes with the highlight's look
// inside. While `shown` the item carries it; with a `group` shared by the items, a highlight
// that comes to this item while the host animates travels here from where the group's last one
// was. Without a group it is drawn in place and nothing else happens.
Item {
    id: highlight

    property SlidingHighlightGroup group: null
    property bool shown: true
    default property alias content: face.data

    // The face's offset from this item's frame while it travels; 0 once it is here.
    property real dx: 0
    property real dy: 0
    property real dw: 0
    property real dh: 0

    function arrive() {
        travel.stop();
        highlight.dx = highlight.dy = highlight.dw = highlight.dh = 0;
        if (!highlight.group || !highlight.shown)
            return;
        const start = highlight.group.claim(face, highlight);
        if (Motion.reduceMotion)
            return;
        highlight.dx = start.x;
        highlight.dy = start.y;
        highlight.dw = start.width - highlight.width;
        highlight.dh = start.height - highlight.height;
        travel.start();
    }

    Component.onCompleted: highlight.arrive()
    onShownChanged: {
        if (highlight.shown)
            highlight.arrive();
    }

    Item {
        id: face

        x: highlight.dx
        y: highlight.dy
        width: highlight.width + highlight.dw
        height: highlight.height + highlight.dh
        visible: highlight.shown
    }

    ParallelAnimation {
        id: travel

        readonly property int duration: highlight.group ? Motion.springMilliseconds(highlight.group.response, highlight.group.damping) : 0
        readonly property var curve: highlight.group ? Motion.spring(highlight.group.response, highlight.group.damping) : Motion.easeOut

        NumberAnimation {
            target: highlight
            properties: "dx,dy,dw,dh"
            to: 0
            duration: travel.duration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: travel.curve
        }
    }
}
