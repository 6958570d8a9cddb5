import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// A text link of the main window's footer, in the monospaced system face: ink while `active`
// (the link of the current page or mode) or under the pointer, secondary ink otherwise.
T.AbstractButton {
    id: link

    property bool active: false

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    FlatButtonStyle {
        anchors.fill: parent
        pressed: link.pressed

        Text {
            id: label

            text: link.text
            font: Typography.font(Typography.SystemMonospaced, Metrics.textSmall, Font.Normal, 0.22)
            color: link.active || link.hovered ? AppPalette.ink : AppPalette.inkSecondary
        }
        FocusRing {
            focused: link.visualFocus
            inset: -3
            radius: Metrics.radiusTiny
        }
    }
}
