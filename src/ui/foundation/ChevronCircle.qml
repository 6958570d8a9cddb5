import Quillmoss.Foundation
import QtQuick

// The round disclosure glyph a row's own button shows: "chevron.right" on a 32-point disc that
// darkens while the host says the pointer is over it. A picture, not a button.
Item {
    id: chevron

    property bool hovering: false

    implicitWidth: 32
    implicitHeight: 32

    Rectangle {
        anchors.fill: parent
        radius: Math.min(width, height) / 2
        color: chevron.hovering ? AppPalette.controlStrong : AppPalette.control
    }
    SymbolImage {
        anchors.centerIn: parent
        name: "chevron.right"
        size: 11
        weight: "semibold"
        color: AppPalette.ink
    }
}
