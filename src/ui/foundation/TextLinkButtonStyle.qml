import Quillmoss.Foundation
import QtQuick

// The style of a button whose label is a glyph or a line of text that only changes colour: the
// label takes `color`, `hover` under the pointer and `rest` otherwise, with the keyboard focus
// ring 3 points outside and the pressed feedback of FlatButtonStyle.
FlatButtonStyle {
    id: style

    property color rest: AppPalette.inkSecondary
    property color hover: AppPalette.ink
    property real ringRadius: Metrics.radiusTiny
    property bool hovering: false
    property bool focused: false
    readonly property color color: hovering ? hover : rest

    FocusRing {
        focused: style.focused
        inset: -3
        radius: style.ringRadius
    }
}
