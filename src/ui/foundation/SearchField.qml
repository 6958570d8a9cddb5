import Quillmoss.Foundation
import QtQuick

// The search box above the app lists: a magnifying glass, the query in the monospaced system
// face and, while there is a query, a button that clears it without taking the focus. Escape
// clears a query and goes no further; on an empty field it goes on to the window's Escape
// action. The host owns the query (`text`) and focuses the field with forceActiveFocus(); an
// accent outline shows while it has the focus. The field fills the width it is given.
FocusScope {
    id: field

    property string prompt
    property alias text: line.text
    readonly property bool focused: line.input.activeFocus
    readonly property alias focusLine: frame.focusLine
    readonly property alias input: line.input
    readonly property alias clearButton: line.clearButton

    implicitWidth: 240
    implicitHeight: line.implicitHeight + 20

    // Its lines lie at its edge, clear of the glass, the query and the button.
    FieldFrame {
        id: frame

        anchors.fill: parent
        radius: Metrics.radiusRow
        color: Qt.rgba(AppPalette.control.r, AppPalette.control.g, AppPalette.control.b, AppPalette.control.a * 0.6)
        borderColor: AppPalette.hairline
        focusColor: AppPalette.accent
        focusSeconds: 0.15
        focused: field.focused
    }

    SearchInput {
        id: line

        anchors.fill: parent
        focus: true
        prompt: field.prompt
        font: Typography.font(Typography.SystemMonospaced, Metrics.textBody)
        gap: 12
        clearShown: text.length > 0
        onEscaped: text = ""
        onClearClicked: text = ""

        TextLinkButtonStyle {
            id: clearStyle

            anchors.fill: parent
            pressed: line.clearButton.pressed
            hovering: line.clearButton.hovered
            focused: line.clearButton.visualFocus
            rest: AppPalette.inkSecondary
            hover: AppPalette.ink
            ringRadius: Metrics.radiusSegment

            SymbolImage {
                anchors.centerIn: parent
                name: "xmark.circle.fill"
                size: 13
                color: clearStyle.color
            }
        }
    }
}
