import Quillmoss.Foundation
import QtQuick

// Why an update waits, on hover: a clock in the accent, padded 3, all of which is the hover
// area; its tip shows `reason` (already localized) in the monospaced system face.
Item {
    id: badge

    property string reason
    readonly property alias tip: hoverTip

    implicitWidth: glyph.width + 6
    implicitHeight: glyph.height + 6
    Accessible.role: Accessible.StaticText
    Accessible.name: reason

    SymbolImage {
        id: glyph

        anchors.centerIn: parent
        name: "clock"
        size: 11
        weight: "medium"
        color: AppPalette.accent
    }
    HoverTip {
        id: hoverTip

        text: badge.reason
        font: Typography.font(Typography.SystemMonospaced, Metrics.textSmall)
    }
}
