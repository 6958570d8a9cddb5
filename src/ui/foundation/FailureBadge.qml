import Quillmoss.Foundation
import QtQuick

// Why an update failed, on hover: an exclamation mark in a circle, ink under the pointer and
// secondary ink otherwise, in at least 24 × 24, all of which is the hover area; its tip shows
// `reason` as it came, wrapped at 280 points.
Item {
    id: badge

    property string reason
    // Follows the pointer; a preview may set it.
    property bool hovering: hoverTip.hovering
    readonly property alias tip: hoverTip

    implicitWidth: Math.max(24, glyph.width + 6)
    implicitHeight: Math.max(24, glyph.height + 6)
    Accessible.role: Accessible.StaticText
    Accessible.name: reason

    SymbolImage {
        id: glyph

        anchors.centerIn: parent
        name: "exclamationmark.circle"
        size: 11
        weight: "medium"
        color: badge.hovering ? AppPalette.ink : AppPalette.inkSecondary
    }
    HoverTip {
        id: hoverTip

        text: badge.reason
        tipWidth: 280
        verticalPadding: 8
    }
}
