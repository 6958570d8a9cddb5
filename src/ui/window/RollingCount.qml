// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick

// A line of text holding a count whose changed digits roll: the old one leaves upwards as the
// new one rises in from below, the way a counter turns when it counts up. Only the first run of
// digits (with its group separators) rolls; the words round it stay put. Digits are matched
// from the right, so adding a place keeps the units where they were.
//   text   the whole line, the count already in it
//   font, color
Row {
    id: line

    property string text
    property font font
    property color color
    readonly property bool reduceMotion: Motion.reduceMotion

    readonly property var parts: {
        const match = /\d(?:[\d.,\u00a0\u202f]*\d)?/.exec(text);
        if (!match)
            return {"before": text, "count": "", "after": ""};
        return {
            "before": text.slice(0, match.index),
            "count": match[0],
            "after": text.slice(match.index + match[0].length)
        };
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        visible: text !== ""
        text: line.parts.before
        textFormat: Text.PlainText
        font: line.font
        color: line.color
    }
    Row {
        layoutDirection: Qt.RightToLeft

        Repeater {
            model: line.parts.count.length

            // One place of the count, numbered from the right.
            Item {
                id: place

                required property int index
                readonly property string glyph: line.parts.count.charAt(line.parts.count.length - 1 - index)
                property string shown: glyph
                property real roll: 1
                // A new place's glyph settles while it is made (its index arrives after the
                // binding's first run); that is not a turn.
                property bool made: false

                width: current.implicitWidth
                height: current.implicitHeight
                clip: true

                Component.onCompleted: made = true
                onGlyphChanged: {
                    previous.text = shown;
                    shown = glyph;
                    if (!made || line.reduceMotion)
                        return;
                    roll = 0;
                    turn.restart();
                }

                Text {
                    id: previous

                    y: -place.height * place.roll
                    opacity: 1 - place.roll
                    visible: place.roll < 1
                    textFormat: Text.PlainText
                    font: line.font
                    color: line.color
                }
                Text {
                    id: current

                    y: place.height * (1 - place.roll)
                    opacity: place.roll
                    text: place.shown
                    textFormat: Text.PlainText
                    font: line.font
                    color: line.color
                }
                NumberAnimation {
                    id: turn

                    target: place
                    property: "roll"
                    from: 0
                    to: 1
                    duration: Motion.springMilliseconds(0.35)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.spring(0.35)
                }
            }
        }
    }
    Text {
        visible: text !== ""
        text: line.parts.after
        textFormat: Text.PlainText
        font: line.font
        color: line.color
    }
}
