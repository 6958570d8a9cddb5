import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// A small "xmark" that closes what it sits on: 24 × 24, drawn in `rest` and in `hover` under the
// pointer; `label` is what assistive technology reads for it. Its circle alone takes clicks.
T.AbstractButton {
    id: button

    property string label
    property color rest: AppPalette.inkSecondary
    property color hover: AppPalette.ink

    text: label
    implicitWidth: 24
    implicitHeight: 24
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    containmentMask: QtObject {
        function contains(point: point): bool {
            const r = button.width / 2;
            return Math.pow(point.x - r, 2) + Math.pow(point.y - button.height / 2, 2) <= r * r;
        }
    }

    TextLinkButtonStyle {
        id: style

        anchors.fill: parent
        pressed: button.pressed
        hovering: button.hovered
        focused: button.visualFocus
        rest: button.rest
        hover: button.hover
        ringRadius: Metrics.radiusField

        SymbolImage {
            anchors.centerIn: parent
            name: "xmark"
            size: 10
            weight: "bold"
            color: style.color
        }
    }
}
