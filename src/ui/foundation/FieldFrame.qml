import Quillmoss.Foundation
import QtQuick

// The frame of the app's text fields: a rounded fill, its border and, while `focused`, an
// outline over the border that eases in and out (at once under Reduce Motion). Both lines sit
// half their width out, so each is centred on the edge. The fill, the colours and how long the
// outline takes are the field's to set; the defaults are the app's text field.
Rectangle {
    id: frame

    property bool focused: false
    // 0 without the outline, 1 with all of it.
    property real focusLine: focused ? 1 : 0
    property color borderColor: AppPalette.border
    property color focusColor: AppPalette.ink
    property real focusSeconds: 0.12

    radius: Metrics.radiusField
    color: AppPalette.surface

    // Off under Reduce Motion: an animation of no length would still land a frame late.
    Behavior on focusLine {
        enabled: !Motion.reduceMotion

        NumberAnimation {
            duration: Motion.milliseconds(frame.focusSeconds)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -0.5
        radius: frame.radius + 0.5
        color: "transparent"
        border.width: 1
        border.color: frame.borderColor
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -frame.focusLine / 2
        radius: frame.radius + frame.focusLine / 2
        color: "transparent"
        border.width: frame.focusLine
        border.color: frame.focusColor
        visible: frame.focusLine > 0
    }
}
