// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick

// The password field in the look of the app's text field: a bullet for each character typed
// into the secure field underneath, the placeholder while it is empty, and the ink outline
// while it has the keyboard focus. The owner gives it its width.
SecureField {
    id: field

    property string placeholderText: qsTranslate("Quillmoss", "Password")
    property real focusLine: activeFocus ? 1 : 0

    implicitHeight: 36
    Accessible.role: Accessible.EditableText
    Accessible.passwordEdit: true
    Accessible.name: placeholderText

    // Off under Reduce Motion: an animation of no length would still land a frame late.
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
    Text {
        x: 16
        width: field.width - 32
        height: field.height
        verticalAlignment: Text.AlignVCenter
        // Only how many characters there are, never what they are.
        text: "\u2022".repeat(field.length)
        font: Typography.font(Typography.ArchivoRegular, 14)
        color: Palette.ink
        clip: true
        visible: field.length > 0
    }
    Text {
        x: 16
        width: field.width - 32
        height: field.height
        verticalAlignment: Text.AlignVCenter
        text: field.placeholderText
        font: Typography.font(Typography.ArchivoRegular, 14)
        color: Palette.inkFaint
        elide: Text.ElideRight
        visible: field.empty
    }
}
