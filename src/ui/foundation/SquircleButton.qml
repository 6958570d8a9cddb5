import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// A filled rounded-square button 32 high: its label (the items put inside it, laid out in a
// row) padded 14 on either side over `fill`, which a hovering pointer thins to 0.88 while the
// button is enabled. Disabled, the whole button is drawn at 0.45. The label items draw
// themselves; `textColor` is the colour they are meant to take.
T.AbstractButton {
    id: button

    property color fill: AppPalette.control
    property color textColor: AppPalette.ink
    // Follows the pointer; a preview may set it.
    property bool hovering: hovered
    default property alias label: labelRow.data

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: labelRow.implicitWidth + 28
    implicitHeight: 32
    opacity: enabled ? 1 : 0.45

    FlatButtonStyle {
        anchors.fill: parent
        pressed: button.pressed

        Rectangle {
            objectName: "squircleFace"
            anchors.fill: parent
            radius: Metrics.radiusChip
            color: button.fill
            opacity: button.hovering && button.enabled ? 0.88 : 1
        }
        Row {
            id: labelRow

            x: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7
        }
    }
    FocusRing {
        focused: button.visualFocus
        inset: -3
        radius: Metrics.radiusChip
    }
}
