import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick
import QtQuick.Templates as T

// The panel's round icon button: a symbol (12 in 28, or 9 in 20 when `small`) that a disc of
// ink marks under the pointer, drawn at 40 % while disabled. While `spinning` it turns once a
// second; when that ends it comes back upright. `label` is its tip and accessible name.
T.AbstractButton {
    id: button

    property string symbol
    property string label
    property bool spinning: false
    property bool small: false
    readonly property real symbolRotation: glyph.rotation

    implicitWidth: small ? 20 : 28
    implicitHeight: implicitWidth
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clicked()

    onSpinningChanged: {
        if (spinning) {
            settle.stop();
        } else {
            glyph.rotation = glyph.rotation % 360;
            settle.to = glyph.rotation > 180 ? 360 : 0;
            settle.restart();
        }
    }

    background: Rectangle {
        radius: width / 2
        color: AppPalette.ink
        opacity: button.hovered ? 0.08 : 0
    }
    // A child rather than the content item: the glyph in it has an id the button reads.
    Item {
        anchors.fill: parent

        SymbolImage {
            id: glyph

            objectName: "glyph"
            anchors.centerIn: parent
            name: button.symbol
            size: button.small ? 9 : 12
            weight: "semibold"
            color: AppPalette.ink
            opacity: button.enabled ? 1 : 0.4

            RotationAnimation on rotation {
                running: button.spinning
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
        }
        NumberAnimation {
            id: settle

            target: glyph
            property: "rotation"
            duration: Motion.milliseconds(0.35)
            easing.type: Easing.InOutQuad
            onStopped: glyph.rotation = glyph.rotation % 360
        }
    }
    HoverTip {
        text: button.label
    }
}
