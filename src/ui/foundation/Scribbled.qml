import Quillmoss.Foundation
import QtQuick

// A word underlined with a hand-drawn stroke in the accent mark colour. The stroke lies behind
// the text in a band 18 points high reaching 6 points beyond either end, from 11 points above
// the text's bottom to 7 below it, and takes no room of its own. With `drawsIn` it draws itself
// in each time the view is shown.
Item {
    id: scribbled

    property string text
    property font font: Typography.font(Typography.ArchivoMedium, Metrics.titleHero)
    property real tracking: 0
    property bool drawsIn: false
    property color color: AppPalette.ink
    // Seconds since the view was shown, as far as the drawing in goes.
    property real elapsed: stroke.drawInSeconds

    function drawIn() {
        drawing.stop();
        if (!scribbled.drawsIn)
            return;
        // Under Reduce Motion the stroke is simply there.
        if (Motion.reduceMotion)
            scribbled.elapsed = stroke.drawInSeconds;
        else
            drawing.start();
    }

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Component.onCompleted: scribbled.drawIn()
    onVisibleChanged: {
        if (scribbled.visible)
            scribbled.drawIn();
    }

    Scribble {
        id: stroke

        x: -6 - bleed
        y: label.height - 11 - bleed
        width: label.width + 12 + 2 * bleed
        height: 18 + 2 * bleed
        color: AppPalette.accentFill
        lineWidth: 3.5
        drawn: drawnAt(scribbled.elapsed)
    }
    Text {
        id: label

        text: scribbled.text
        font: Typography.withTracking(scribbled.font, scribbled.tracking)
        color: scribbled.color
    }
    NumberAnimation {
        id: drawing

        target: scribbled
        property: "elapsed"
        from: 0
        to: stroke.drawInSeconds
        duration: Motion.milliseconds(stroke.drawInSeconds)
    }
}
