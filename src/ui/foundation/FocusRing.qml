import Quillmoss.Foundation
import QtQuick

// The keyboard focus ring of a custom-drawn control, put over its face: a rounded rectangle
// `inset` from the host's edge (negative puts it outside), stroked 2 points wide in the accent
// along its outline. `focused` is the control's visualFocus, so a click that focuses the
// control draws no ring; the ring does not animate.
Item {
    id: ring

    property bool focused: false
    property real inset: -3
    property real radius: Metrics.radiusField

    anchors.fill: parent
    anchors.margins: inset
    z: 1

    // A Rectangle's border lies inside its edge: one point out, so the line is centred on the
    // outline.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -1
        radius: ring.radius + 1
        color: "transparent"
        border.width: 2
        border.color: AppPalette.accent
        visible: ring.focused
    }
}
