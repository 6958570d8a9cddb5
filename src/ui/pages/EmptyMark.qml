import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The mark of an empty state in its 64-point frame, by `glyph`: "clear" (a check mark drawn to
// `tick` of its length, drawing itself in when it appears with less), "ignored" (a crossed-out
// circle), "reading" (three bars), or the symbol of "search", "backups" or "tools".
Item {
    id: mark

    property string glyph: "clear"
    property real tick: 1
    readonly property var symbols: ({
            "search": "magnifyingglass",
            "backups": "externaldrive",
            "tools": "terminal"
        })

    implicitWidth: 64
    implicitHeight: 64

    Scribble {
        id: check

        anchors.fill: parent
        frame: 64
        points: EmptyArtGeometry.checkPath
        visible: mark.glyph === "clear"
        drawn: mark.tick
        color: AppPalette.ink
        lineWidth: 2.4
    }
    SequentialAnimation {
        id: ticking

        PauseAnimation {
            duration: Motion.milliseconds(0.2)
        }
        NumberAnimation {
            target: mark
            property: "tick"
            to: 1
            duration: Motion.milliseconds(0.4)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }

    Item {
        anchors.fill: parent
        visible: mark.glyph === "ignored"

        // A Rectangle's border lies inside its edge: one point out, so the stroke is centred on
        // the circle 18 points in from the frame.
        Rectangle {
            x: 17
            y: 17
            width: 30
            height: 30
            radius: 15
            color: "transparent"
            border.width: 2
            border.color: AppPalette.ink
        }
        // The bar from (23, 42) to (42, 23), its round ends reaching a point beyond either end.
        Rectangle {
            x: 32.5 - width / 2
            y: 32.5 - height / 2
            width: Math.hypot(19, 19) + 2
            height: 2
            radius: 1
            rotation: -45
            color: AppPalette.ink
        }
    }
    Repeater {
        model: mark.glyph === "reading" ? [{
                "offset": -9,
                "width": 26,
                "accent": true
            }, {
                "offset": 0,
                "width": 17,
                "accent": false
            }, {
                "offset": 9,
                "width": 14,
                "accent": false
            }] : []

        Rectangle {
            required property var modelData

            // The bars lie in the mark, centred on it.
            x: ((parent?.width ?? 0) - width) / 2
            y: ((parent?.height ?? 0) - height) / 2 + modelData.offset
            width: modelData.width
            height: 4
            radius: Metrics.radiusMark
            color: modelData.accent ? AppPalette.accentFill : AppPalette.inkFaint
        }
    }
    SymbolImage {
        anchors.centerIn: parent
        visible: name !== ""
        name: mark.symbols[mark.glyph] ?? ""
        size: 22
        weight: "medium"
        color: AppPalette.ink
    }

    function drawIn() {
        if (mark.glyph === "clear" && mark.tick < 1 && mark.visible && !Motion.reduceMotion && !ticking.running)
            ticking.start();
    }

    Component.onCompleted: mark.drawIn()
    onVisibleChanged: mark.drawIn()
}
