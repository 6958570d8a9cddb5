import Quillmoss.Foundation
import QtQuick

// The ground of the page column, in the colour of a theme; its children are the column.
//   theme     the raw theme (grey, or one that names no theme, is the window ground)
//   floating  true: a rounded card 10 points in from the top, bottom and trailing edges (none
//             on the leading edge), holding its children inside its rounded edge, with a
//             frame-coloured border; false: the ground edge to edge, the children 10 points
//             below its top, and a frame-coloured line down the leading edge
// A change of theme recolours the ground with a 0.35 s ease-in-out.
Item {
    id: ground

    property string theme: "grey"
    property bool floating: true
    default property alias content: column.data
    readonly property color groundColor: AppTheme.tintsGround(theme) ? AppTheme.background(theme, Appearance.dark)
                                                                    : AppPalette.canvas
    property color shownColor: groundColor

    Behavior on shownColor {
        ColorAnimation {
            duration: 350
            easing.type: Easing.InOutCubic
        }
    }

    Rectangle {
        id: card

        anchors.fill: parent
        anchors.topMargin: ground.floating ? 10 : 0
        anchors.bottomMargin: ground.floating ? 10 : 0
        anchors.rightMargin: ground.floating ? 10 : 0
        radius: ground.floating ? Metrics.radiusCard : 0
        color: ground.shownColor
    }

    Item {
        id: column

        anchors.fill: card
        anchors.topMargin: ground.floating ? 0 : 10
        clip: true
        // The software scene graph clips to rectangles only; there the column's own padding
        // keeps its content clear of the rounded corners.
        layer.enabled: ground.floating && GraphicsInfo.shaderType === GraphicsInfo.RhiShader
        layer.effect: ShaderEffect {
            readonly property size size: Qt.size(width, height)
            readonly property real radius: Metrics.radiusCard

            fragmentShader: Qt.resolvedUrl("RoundedClip.frag.qsb")
        }
    }

    Rectangle {
        anchors.fill: card
        visible: ground.floating
        radius: Metrics.radiusCard
        color: "transparent"
        border.width: 1
        border.color: AppPalette.canvasEdge
    }

    Rectangle {
        visible: !ground.floating
        width: 1
        height: ground.height
        color: AppPalette.canvasEdge
    }
}
