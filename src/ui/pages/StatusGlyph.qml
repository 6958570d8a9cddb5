import Quillmoss.Foundation
import QtQuick

// A small symbol of a History row's status line, bare or on a coloured square, that shows its
// label in a bubble above itself while the pointer rests on it. The bubble keeps its natural
// size and is drawn over the neighbouring rows.
//   tint, fill   palette colours' names; no tint is ink, no fill is bare
Item {
    id: statusGlyph

    property string symbol
    property string label
    property string tint
    property string fill
    readonly property bool filled: fill !== ""
    // Follows the pointer; a preview may set it.
    property bool hovering: hover.hovered

    implicitWidth: filled ? 22 : 18
    implicitHeight: filled ? 22 : 18
    // Above its neighbours while the bubble shows.
    z: hovering ? 10 : 0
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    HoverHandler {
        id: hover
    }
    Rectangle {
        anchors.fill: parent
        radius: Metrics.radiusSegment
        color: statusGlyph.filled ? AppPalette[statusGlyph.fill] : "transparent"
    }
    SymbolImage {
        anchors.centerIn: parent
        name: statusGlyph.symbol
        size: statusGlyph.filled ? 10.5 : 11
        weight: "semibold"
        color: statusGlyph.tint !== "" ? AppPalette[statusGlyph.tint] : AppPalette.ink
    }
    Rectangle {
        id: bubble

        objectName: "glyphBubble"
        anchors.horizontalCenter: parent.horizontalCenter
        y: -height - 6 + (statusGlyph.hovering ? 0 : 3)
        width: bubbleText.implicitWidth + 18
        height: bubbleText.implicitHeight + 10
        radius: Metrics.radiusTip
        color: AppPalette.ink
        opacity: statusGlyph.hovering ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            enabled: !Motion.reduceMotion

            NumberAnimation {
                duration: Motion.springMilliseconds(0.16)
            }
        }
        Behavior on y {
            enabled: !Motion.reduceMotion

            NumberAnimation {
                duration: Motion.springMilliseconds(0.16)
            }
        }

        Text {
            id: bubbleText

            objectName: "glyphLabel"
            anchors.centerIn: parent
            text: statusGlyph.label
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            color: AppPalette.surface
            font: Typography.font(Typography.ArchivoMedium, Metrics.textSmall)
        }
    }
}
