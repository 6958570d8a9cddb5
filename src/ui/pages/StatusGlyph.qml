import Quillmoss.Foundation
import QtQuick

// A small symbol of a History row's status line, bare or on a coloured square, that shows its
// label in a bubble above itself while the pointer rests on it. The bubble keeps its natural
// size and is drawn over the neighbouring rows.
//   glyph   {symbol, label, tint, fill}: tint and fill name palette colours; no fill is bare
Item {
    id: statusGlyph

    property var glyph: null
    readonly property bool filled: glyph !== null && glyph.fill !== undefined && glyph.fill !== ""
    // Follows the pointer; a preview may set it.
    property bool hovering: hover.hovered

    implicitWidth: filled ? 22 : 18
    implicitHeight: filled ? 22 : 18
    // Above its neighbours while the bubble shows.
    z: hovering ? 10 : 0
    Accessible.role: Accessible.StaticText
    Accessible.name: glyph !== null ? glyph.label : ""

    HoverHandler {
        id: hover
    }
    Rectangle {
        anchors.fill: parent
        radius: Metrics.radiusSegment
        color: statusGlyph.filled ? AppPalette[statusGlyph.glyph.fill] : "transparent"
    }
    SymbolImage {
        anchors.centerIn: parent
        name: statusGlyph.glyph !== null ? statusGlyph.glyph.symbol : ""
        size: statusGlyph.filled ? 10.5 : 11
        weight: "semibold"
        color: statusGlyph.glyph !== null ? AppPalette[statusGlyph.glyph.tint] : AppPalette.ink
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
            text: statusGlyph.glyph !== null ? statusGlyph.glyph.label : ""
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            color: AppPalette.surface
            font: Typography.font(Typography.ArchivoMedium, Metrics.textSmall)
        }
    }
}
