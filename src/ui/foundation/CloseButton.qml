import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The round close button of sheets and windows: an "xmark" on a glass disc, 30 × 30, whose
// circle alone takes clicks.
T.AbstractButton {
    id: button

    text: qsTranslate("Quillmoss", "Close")
    implicitWidth: 30
    implicitHeight: 30
    focusPolicy: Qt.StrongFocus
    containmentMask: QtObject {
        function contains(point: point): bool {
            const r = button.width / 2;
            return Math.pow(point.x - r, 2) + Math.pow(point.y - button.height / 2, 2) <= r * r;
        }
    }

    CloseDiscStyle {
        anchors.fill: parent

        SymbolImage {
            anchors.centerIn: parent
            name: "xmark"
            size: 12
            weight: "semibold"
            color: AppPalette.ink
        }
    }
    // Where the platform would draw its own focus ring around the disc.
    FocusRing {
        focused: button.visualFocus
        inset: -3
        radius: button.width / 2 + 3
    }
}
