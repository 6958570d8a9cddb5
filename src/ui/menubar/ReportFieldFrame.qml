// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick

// The look of the app's text fields behind a field that is not a QMTextField (a growing note):
// the surface in a rounded rectangle with its border, and the ink outline while focused.
Rectangle {
    id: frame

    property real focusLine: 0

    radius: 12
    color: Palette.surface

    Behavior on focusLine {
        enabled: !Motion.reduceMotion

        NumberAnimation {
            duration: Motion.milliseconds(0.12)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -0.5
        radius: 12.5
        color: "transparent"
        border.width: 1
        border.color: Palette.border
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -frame.focusLine / 2
        radius: 12 + frame.focusLine / 2
        color: "transparent"
        border.width: frame.focusLine
        border.color: Palette.ink
        visible: frame.focusLine > 0
    }
}
