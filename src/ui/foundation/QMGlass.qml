import Quillmoss.Foundation
import QtQuick

// The app's glass in a rounded shape (a rectangle, a capsule or a circle by its radius). There is
// no glass effect here, so it is always the fallback: the tint at `fallbackTintOpacity` under
// the material, then the content, then a hairline along the edge. Without `active` it is the
// content alone. Its host gives it its size.
Item {
    id: glass

    property real radius: 0
    // Clear for no tint.
    property color tint: "transparent"
    property real fallbackTintOpacity: 1
    // Only a real glass effect reacts to the pointer.
    property bool interactive: false
    property bool active: true
    default property alias content: body.data

    Rectangle {
        anchors.fill: parent
        radius: glass.radius
        color: glass.tint
        opacity: glass.fallbackTintOpacity
        visible: glass.active
    }
    Rectangle {
        anchors.fill: parent
        radius: glass.radius
        color: AppPalette.material
        visible: glass.active
    }
    Item {
        id: body

        anchors.fill: parent
    }
    // Half a point out, so the 1-point line is centred on the edge.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -0.5
        radius: glass.radius + 0.5
        color: "transparent"
        border.width: 1
        border.color: AppPalette.hairline
        visible: glass.active
    }
}
