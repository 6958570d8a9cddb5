import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The illustration of an empty state: a tinted card behind a raised one that carries the mark of
// `glyph`, and four small decorations around them. Once `shown` the cards fan out and the
// decorations grow in with a springy overshoot, whatever Reduce Motion says; then, unless it is
// on, the decorations swing slowly towards their drift and back for as long as the art is shown.
// `tick` is how much of the "clear" check mark is drawn; below 1 it draws itself in on appearing.
Item {
    id: art

    property bool shown: false
    property string glyph: "clear"
    property real tick: 1
    // 0 at rest, 1 fully drifted.
    property real drift: 0

    implicitWidth: 150
    implicitHeight: 130
    Accessible.ignored: true

    // The fan-out keeps its spring under Reduce Motion: it is how the art arrives at all.
    component Springy: SpringMotion {
        response: 0.5
        damping: 0.6
        reduced: false
    }
    component Card: Rectangle {
        property var pose: ({
                "x": 0,
                "y": 0,
                "angle": 0
            })

        // A card lies in the art, centred on it.
        x: ((parent?.width ?? 0) - width) / 2 + pose.x
        y: ((parent?.height ?? 0) - height) / 2 + pose.y
        rotation: pose.angle

        Behavior on x {
            Springy {}
        }
        Behavior on y {
            Springy {}
        }
        Behavior on rotation {
            Springy {}
        }
    }

    Card {
        pose: EmptyArtGeometry.backCard(art.shown)
        width: 64
        height: 64
        radius: Metrics.radiusCard
        color: AppPalette.accentWash
        border.width: 1
        border.color: Qt.rgba(AppPalette.ink.r, AppPalette.ink.g, AppPalette.ink.b, 0.1)
    }
    Card {
        pose: EmptyArtGeometry.frontCard(art.shown)
        width: 70
        height: 70
        radius: Metrics.radiusPanel
        color: AppPalette.control
        border.width: 1
        border.color: Qt.rgba(AppPalette.ink.r, AppPalette.ink.g, AppPalette.ink.b, 0.14)

        EmptyMark {
            anchors.centerIn: parent
            glyph: art.glyph
            tick: art.tick
        }
    }
    Repeater {
        model: EmptyArtGeometry.decorationCount

        Item {
            id: decoration

            required property int index
            // The art it lies in.
            readonly property bool shown: (parent as EmptyArt)?.shown ?? false
            readonly property real drift: (parent as EmptyArt)?.drift ?? 0
            readonly property var rest: EmptyArtGeometry.decoration(index, shown, false)
            readonly property var drifted: EmptyArtGeometry.decoration(index, shown, true)
            readonly property string shape: rest.shapeName

            width: rest.size
            height: rest.size
            x: ((parent?.width ?? 0) - width) / 2 + rest.x + (drifted.x - rest.x) * drift
            y: ((parent?.height ?? 0) - height) / 2 + rest.y + (drifted.y - rest.y) * drift
            rotation: rest.angle + (drifted.angle - rest.angle) * drift
            scale: rest.scale
            opacity: rest.opacity

            Behavior on scale {
                Springy {}
            }
            // Opacity stops at 1 while the spring overshoots: the swing shows in sizes and places.
            Behavior on opacity {
                Springy {}
            }

            Rectangle {
                anchors.fill: parent
                visible: decoration.shape === "disc"
                radius: width / 2
                color: AppPalette.accentFill
            }
            Rectangle {
                anchors.fill: parent
                visible: decoration.shape === "square"
                radius: Metrics.radiusHairline
                color: Qt.rgba(AppPalette.ink.r, AppPalette.ink.g, AppPalette.ink.b, 0.35)
            }
            Rectangle {
                anchors.fill: parent
                visible: decoration.shape === "ring"
                radius: width / 2
                color: "transparent"
                border.width: 1.5
                border.color: Qt.rgba(AppPalette.ink.r, AppPalette.ink.g, AppPalette.ink.b, 0.4)
            }
            SymbolImage {
                anchors.fill: parent
                visible: decoration.shape === "sparkle"
                name: visible ? "sparkle" : ""
                size: decoration.width
                color: AppPalette.accent
            }
        }
    }

    SequentialAnimation {
        id: drifting

        loops: 1

        PauseAnimation {
            duration: Motion.milliseconds(0.4)
        }
        SequentialAnimation {
            loops: Animation.Infinite

            NumberAnimation {
                target: art
                property: "drift"
                from: 0
                to: 1
                duration: Motion.milliseconds(2.6)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
            }
            NumberAnimation {
                target: art
                property: "drift"
                from: 1
                to: 0
                duration: Motion.milliseconds(2.6)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
            }
        }
    }

    function startDrifting() {
        if (art.visible && art.shown && !Motion.reduceMotion && !drifting.running)
            drifting.start();
    }

    onShownChanged: art.startDrifting()
    onVisibleChanged: {
        if (!art.visible) {
            drifting.stop();
            art.drift = 0;
        } else {
            art.startDrifting();
        }
    }
    Connections {
        target: Motion

        function onReduceMotionChanged() {
            if (Motion.reduceMotion) {
                drifting.stop();
                art.drift = 0;
            } else {
                art.startDrifting();
            }
        }
    }
    Component.onCompleted: art.startDrifting()
}
