import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick

// A line of plain text that fades into its next text over `seconds` on the ease-out curve;
// from or to no text, and under Reduce Motion, it is swapped at once.
//   text, font, color, seconds
Item {
    id: fading

    property string text
    property font font
    property color color: AppPalette.ink
    property real seconds: 0.2
    property string shownText

    implicitWidth: current.implicitWidth
    implicitHeight: current.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Component.onCompleted: shownText = text
    onTextChanged: {
        fade.stop();
        leaving.text = shownText;
        shownText = text;
        if (Motion.reduceMotion || leaving.text === "" || text === "") {
            leaving.opacity = 0;
            current.opacity = 1;
        } else {
            fade.start();
        }
    }

    Text {
        id: leaving

        opacity: 0
        textFormat: Text.PlainText
        font: fading.font
        color: fading.color
        Accessible.ignored: true
    }
    Text {
        id: current

        text: fading.text
        textFormat: Text.PlainText
        font: fading.font
        color: fading.color
        Accessible.ignored: true
    }
    ParallelAnimation {
        id: fade

        NumberAnimation {
            target: leaving
            property: "opacity"
            from: 1
            to: 0
            duration: Motion.milliseconds(fading.seconds)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
        NumberAnimation {
            target: current
            property: "opacity"
            from: 0
            to: 1
            duration: Motion.milliseconds(fading.seconds)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }
}
