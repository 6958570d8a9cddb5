import Quillmoss.Foundation
import QtQuick
import QtQuick.Shapes

// The ground every window stands on: the canvas, with no blur of the desktop behind it here,
// washed over with the theme's diagonal gradient from three quarters across the top edge to
// near the left of the bottom edge. A change of theme or of Reduce Transparency fades; light
// and dark switch at once; resizing never animates.
Item {
    id: glass

    // The least opacity of the wash the window accepts.
    property real minimumTint: 0
    // A raw theme to show instead of the chosen one; empty for the chosen.
    property string theme: ""
    property color startColor: presenter.startColor
    property color endColor: presenter.endColor

    // Off for an instant change: an animation of no length would still land a frame late.
    Behavior on startColor {
        enabled: presenter.transition > 0

        ColorAnimation {
            duration: presenter.transition
        }
    }
    Behavior on endColor {
        enabled: presenter.transition > 0

        ColorAnimation {
            duration: presenter.transition
        }
    }

    WindowGlassPresenter {
        id: presenter

        minimumTint: glass.minimumTint
        theme: glass.theme
    }

    Rectangle {
        anchors.fill: parent
        color: AppPalette.canvas
    }
    Shape {
        anchors.fill: parent

        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillGradient: LinearGradient {
                x1: glass.width * 0.75
                y1: 0
                x2: glass.width * 0.1
                y2: glass.height

                GradientStop {
                    position: 0
                    color: glass.startColor
                }
                GradientStop {
                    position: 1
                    color: glass.endColor
                }
            }

            startX: 0
            startY: 0
            PathLine {
                x: glass.width
                y: 0
            }
            PathLine {
                x: glass.width
                y: glass.height
            }
            PathLine {
                x: 0
                y: glass.height
            }
            PathLine {
                x: 0
                y: 0
            }
        }
    }
}
