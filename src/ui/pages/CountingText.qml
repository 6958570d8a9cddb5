import Quillmoss.Foundation
import QtQuick

// A line of plain text holding counts that change in place: a new text rises into place over the
// old one, which rises out and fades, on a spring of 0.5 s; under Reduce Motion it is swapped.
Item {
    id: counting

    property string text
    property font font: Typography.font(Typography.ArchivoRegular, Metrics.textCallout)
    property color color: AppPalette.inkSecondary

    // The rise, as a share of the line's height.
    readonly property real rise: Math.round(current.implicitHeight * 0.5)
    // The text on screen, which the next one replaces; none before the first is shown.
    property string shownText
    property bool ready: false

    implicitWidth: current.implicitWidth
    implicitHeight: current.implicitHeight

    Text {
        id: leaving

        opacity: 0
        textFormat: Text.PlainText
        font: counting.font
        color: counting.color
        Accessible.ignored: true
    }
    Text {
        id: current

        text: counting.text
        textFormat: Text.PlainText
        font: counting.font
        color: counting.color
        Accessible.ignored: true
    }
    ParallelAnimation {
        id: swap

        NumberAnimation {
            target: leaving
            property: "opacity"
            from: 1
            to: 0
            duration: Motion.springMilliseconds(0.5)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.spring(0.5)
        }
        NumberAnimation {
            target: leaving
            property: "y"
            from: 0
            to: -counting.rise
            duration: Motion.springMilliseconds(0.5)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.spring(0.5)
        }
        NumberAnimation {
            target: current
            property: "opacity"
            from: 0
            to: 1
            duration: Motion.springMilliseconds(0.5)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.spring(0.5)
        }
        NumberAnimation {
            target: current
            property: "y"
            from: counting.rise
            to: 0
            duration: Motion.springMilliseconds(0.5)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.spring(0.5)
        }
    }

    Component.onCompleted: {
        counting.shownText = counting.text;
        counting.ready = true;
    }
    onTextChanged: {
        if (!counting.ready)
            return;
        swap.stop();
        leaving.text = counting.shownText;
        counting.shownText = counting.text;
        if (Motion.reduceMotion || leaving.text === "" || !counting.visible) {
            leaving.opacity = 0;
            current.opacity = 1;
            current.y = 0;
        } else {
            swap.start();
        }
    }
}
