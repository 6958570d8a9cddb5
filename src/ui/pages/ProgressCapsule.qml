import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The thin capsule bar every progress view draws.
//   fraction      number 0...1, or undefined for an unknown share (a segment sweeps across,
//                 or stands still under Reduce Motion); values outside 0...1 are clamped, and
//                 a tiny share still shows as a dot
//   height        the bar's height (width is the user's)
//   track, fill   the colours of the empty bar and of the filled part or segment
//   reduceMotion  follows the system's setting unless set
// Read-only: percentText (the share as a percentage, empty while unknown).
Item {
    id: capsule

    property var fraction
    property color track: AppPalette.controlStrong
    property color fill: AppPalette.accent
    property bool reduceMotion: Motion.reduceMotion
    readonly property string percentText: geometry.percentText
    // The fill's animated share. It eases toward each known share and drops to nothing at once
    // while the share is unknown, so the next known share grows from the start, not from where
    // an earlier one ended.
    property real shownFraction: 0

    implicitWidth: 82
    implicitHeight: 3

    Accessible.role: Accessible.ProgressBar
    Accessible.name: geometry.accessibleName

    NumberAnimation {
        id: ease

        target: capsule
        property: "shownFraction"
        duration: Motion.springMilliseconds(0.22)
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Motion.spring(0.22)
    }
    Connections {
        target: geometry

        function onShareChanged() {
            ease.stop();
            if (capsule.reduceMotion || !geometry.known) {
                capsule.shownFraction = geometry.target;
            } else {
                ease.to = geometry.target;
                ease.start();
            }
        }
    }

    CapsuleGeometry {
        id: geometry

        width: capsule.width
        height: capsule.height
        fraction: capsule.fraction
        reduceMotion: capsule.reduceMotion
        shown: capsule.shownFraction
    }

    Component.onCompleted: {
        shownFraction = geometry.target;
        // A still picture of a sweep shows where it stands now, not where it started.
        geometry.showFrameAt(Date.now());
    }

    // Only an unknown share without Reduce Motion redraws per frame, and only while shown.
    FrameAnimation {
        running: geometry.moving && capsule.visible && capsule.width > 0
        onTriggered: geometry.showFrameAt(Date.now())
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: capsule.track
    }
    Rectangle {
        visible: width > 0
        x: geometry.segmentX
        width: geometry.segmentWidth
        height: capsule.height
        radius: height / 2
        color: capsule.fill
    }
}
