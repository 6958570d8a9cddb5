import Quillmoss.Foundation
import QtQuick

// The sheet of paper the menu preview is drawn on: rounded at the top only and without padding
// at the bottom, so it reads as rising from the lower edge of its frame, with a soft shadow
// cast upwards. The host gives the width; the height is the content's.
Item {
    id: paper

    default property alias content: column.data
    // The shadow is black at 0.1 near the edge, fading out over its radius.
    readonly property int shadowLayers: 12
    readonly property real shadowRadius: 12

    implicitHeight: column.implicitHeight

    // Layers of growing size stand for the blur, which has no effect here.
    Repeater {
        model: paper.shadowLayers

        Rectangle {
            required property int index
            // The layer lies under the paper it shades.
            readonly property PeekPaper sheet: parent as PeekPaper
            readonly property real spread: sheet !== null ? sheet.shadowRadius * (index + 1) / sheet.shadowLayers : 0

            x: -spread
            y: -4 - spread
            width: (sheet !== null ? sheet.width : 0) + 2 * spread
            height: (sheet !== null ? sheet.height : 0) + 2 * spread
            radius: Metrics.radiusField + spread
            color: "#000000"
            opacity: sheet !== null ? 0.1 / sheet.shadowLayers : 0
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: Metrics.radiusField
        color: AppPalette.surface
    }
    // Squares off the bottom corners.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Math.min(12, parent.height)
        color: AppPalette.surface
    }
    Column {
        id: column

        width: paper.width
        leftPadding: 12
        rightPadding: 12
        topPadding: 8
    }
}
