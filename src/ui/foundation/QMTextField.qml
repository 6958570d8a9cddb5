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
    // Read through the background, which an id would make immediate.
    readonly property real focusLine: (field.background as FieldFrame)?.focusLine ?? 0

    font: mono ? Typography.font(Typography.SystemMonospaced, Metrics.textBody) : Typography.font(Typography.ArchivoRegular, Metrics.textLarge)
    color: AppPalette.ink
    placeholderTextColor: AppPalette.inkFaint
    leftPadding: 16
    rightPadding: 16
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    implicitWidth: Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(contentHeight, placeholder.implicitHeight)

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

    background: FieldFrame {
        focused: field.focused
    }
}
