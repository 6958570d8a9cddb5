import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// One small fact: a symbol and a label on a rounded chip that keeps its ideal size. After the
// pointer has rested on it 0.35 s, or on a click, a popup under it explains the fact (`info`,
// shown as given); leaving or a second click closes it. A muted chip draws its label subdued,
// hovered or not; only its ground changes under the pointer.
T.AbstractButton {
    id: chip

    property string symbol
    property string info
    property bool muted: false
    readonly property bool hovering: tip.hovering
    readonly property bool showing: tip.showing
    readonly property color foreground: chip.muted ? AppPalette.inkSecondary : AppPalette.ink

    implicitWidth: label.implicitWidth + 18
    implicitHeight: label.implicitHeight + 10
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: chip.text + ". " + chip.info
    onClicked: tip.toggle()

    background: Rectangle {
        radius: Metrics.radiusSegment
        color: chip.hovering || chip.showing ? AppPalette.hover : AppPalette.surface
        border.width: 1
        border.color: AppPalette.hairline

        FocusRing {
            focused: chip.visualFocus
            inset: -3
            radius: Metrics.radiusChip
        }
    }
    Row {
        id: label

        x: 9
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.symbol
            size: 9
            weight: "semibold"
            color: chip.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textFormat: Text.PlainText
            font: Typography.font(Typography.ArchivoRegular, Metrics.textCaption)
            color: chip.foreground
        }
    }

    HoverTip {
        id: tip

        text: chip.info
        clickToggles: true
        // 260 wide with its padding.
        tipWidth: 236
        horizontalPadding: 12
        verticalPadding: 12
        ground: AppPalette.canvas
    }
}
