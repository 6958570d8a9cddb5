import Quillmoss.Foundation
import QtQml.Models
import QtQuick

// A line of text whose numbers roll when they change, the way a counter turns: each place of a
// number is a column of its own, and only the places whose digit changed turn, the old digit
// leaving upwards as the new one rises in from below (always so, whether the number went up or
// down). Places are matched from the right, so a number that gains a place keeps its units where
// they were and the new leading place rolls in; one that loses a place drops it. The words round
// the numbers stay put. Under Reduce Motion the digits change in place.
//   text       the whole line, its numbers already in it
//   font, color
//   duration   how long a turn takes, in milliseconds, and
//   curve      its curve, in the form of `easing.bezierCurve`: a spring of 0.5 s unless set
Row {
    id: line

    property string text
    property font font
    property color color
    property int duration: Motion.springMilliseconds(0.5)
    property var curve: Motion.spring(0.5)
    readonly property bool reduceMotion: Motion.reduceMotion

    // The line cut into runs that alternate words and numbers, words first: a number is a run
    // of digits with the group separators between them. A line without one is a single run.
    readonly property var runs: {
        const found = [];
        const number = /\d(?:[\d.,\u00a0\u202f]*\d)?/g;
        let end = 0;
        let match;
        while ((match = number.exec(text)) !== null) {
            found.push(text.slice(end, match.index), match[0]);
            end = match.index + match[0].length;
        }
        found.push(text.slice(end));
        return found;
    }

    baselineOffset: metrics.ascent
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    FontMetrics {
        id: metrics

        font: line.font
    }

    // A number keeps its runs while the line keeps its count of numbers; a line that gains or
    // loses one is laid out anew, without a turn.
    Repeater {
        model: line.runs.length

        Row {
            id: run

            required property int index
            // The line the repeater lays this run in.
            readonly property RollingCount owner: parent as RollingCount
            readonly property bool number: index % 2 === 1
            readonly property string runText: owner.runs[index] ?? ""
            property bool made: false

            // The places, from the left; a number that gains or loses places gains or loses
            // them at its front, so that the others keep their columns.
            function place() {
                const digits = run.number ? run.runText : "";
                while (places.count < digits.length)
                    places.insert(0, {"glyph": "", "turns": false});
                while (places.count > digits.length)
                    places.remove(0);
                // What the number showed when it was made is not a turn.
                for (let i = 0; i < digits.length; ++i) {
                    places.setProperty(i, "turns", run.made);
                    places.setProperty(i, "glyph", digits.charAt(i));
                }
            }

            Component.onCompleted: {
                place();
                made = true;
            }
            onRunTextChanged: {
                if (made)
                    place();
            }

            ListModel {
                id: places
            }
            Text {
                visible: !run.number && text !== ""
                text: run.number ? "" : run.runText
                textFormat: Text.PlainText
                font: run.owner.font
                color: run.owner.color
                Accessible.ignored: true
            }
            Repeater {
                model: places

                // One place of the number.
                Item {
                    id: place

                    objectName: "rollingPlace"
                    required property string glyph
                    // Whether a new glyph turns in, told before the glyph itself.
                    required property bool turns
                    // The line the run of this place lies in.
                    readonly property RollingCount owner: parent.parent as RollingCount
                    property string shown
                    // The digit on its way out; none for a place that comes in.
                    property string leaving
                    // 0 as a turn starts, 1 once the new digit is in place.
                    property real roll: 1

                    width: current.implicitWidth
                    height: current.implicitHeight
                    clip: true

                    Component.onCompleted: shown = glyph
                    onGlyphChanged: {
                        const from = shown;
                        shown = glyph;
                        if (!turns || owner.reduceMotion || !owner.visible)
                            return;
                        leaving = from;
                        roll = 0;
                        turning.restart();
                    }

                    Text {
                        id: previous

                        y: -place.height * place.roll
                        opacity: 1 - place.roll
                        visible: place.roll < 1
                        text: place.leaving
                        textFormat: Text.PlainText
                        font: place.owner.font
                        color: place.owner.color
                        Accessible.ignored: true
                    }
                    Text {
                        id: current

                        y: place.height * (1 - place.roll)
                        opacity: place.roll
                        text: place.shown
                        textFormat: Text.PlainText
                        font: place.owner.font
                        color: place.owner.color
                        Accessible.ignored: true
                    }
                    NumberAnimation {
                        id: turning

                        target: place
                        property: "roll"
                        from: 0
                        to: 1
                        duration: place.owner.duration
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: place.owner.curve
                    }
                }
            }
        }
    }
}
