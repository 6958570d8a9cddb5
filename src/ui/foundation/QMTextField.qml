// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The app's text field: plain text 16 points in from either side on a rounded surface with a
// border, and an ink outline over it while `focused` (the owner's focus state; the field's own
// by default) that eases in and out over 0.12 s, at once under Reduce Motion. `mono` sets the
// text in the monospaced system face. The owner gives the field its height.
T.TextField {
    id: field

    property bool mono: false
    property bool focused: activeFocus
    property real focusLine: focused ? 1 : 0

    font: mono ? Typography.font(Typography.SystemMonospaced, 13) : Typography.font(Typography.ArchivoRegular, 14)
    color: Palette.ink
    placeholderTextColor: Palette.inkFaint
    leftPadding: 16
    rightPadding: 16
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    implicitWidth: Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(contentHeight, placeholder.implicitHeight)

    // Off under Reduce Motion: an animation of no length would still land a frame late.
    Behavior on focusLine {
        enabled: !Motion.reduceMotion

        NumberAnimation {
            duration: Motion.milliseconds(0.12)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }

    Text {
        id: placeholder

        x: field.leftPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height
        verticalAlignment: Text.AlignVCenter
        text: field.placeholderText
        font: field.font
        color: field.placeholderTextColor
        elide: Text.ElideRight
        visible: field.length === 0 && field.preeditText === ""
    }

    background: Rectangle {
        radius: 12
        color: Palette.surface

        // Half a point out, so each 1-point line is centred on the edge.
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
            anchors.margins: -field.focusLine / 2
            radius: 12 + field.focusLine / 2
            color: "transparent"
            border.width: field.focusLine
            border.color: Palette.ink
            visible: field.focusLine > 0
        }
    }
}
