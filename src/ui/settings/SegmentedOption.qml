import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// One segment of a segmented choice: its title centred in all the width it is given, filled
// with the marker while `on`, washed while hovered otherwise; a click says `clicked`.
T.AbstractButton {
    id: option

    property string title
    property bool on: false
    // Follows the pointer; a preview may set it.
    property bool hovering: hovered
    readonly property alias face: face

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.ceil(metrics.advanceWidth) + 24
    implicitHeight: label.implicitHeight + 14
    Accessible.role: Accessible.Button
    Accessible.name: option.title
    Accessible.checkable: true
    Accessible.checked: option.on

    TextMetrics {
        id: metrics

        font: label.font
        text: option.title
    }

    contentItem: Item {}
    background: optionFace

    FlatButtonStyle {
        id: optionFace

        pressed: option.pressed

        Rectangle {
            id: face

            anchors.fill: parent
            radius: Metrics.radiusSegment
            color: option.on ? AppPalette.accentFill : option.hovering ? AppPalette.hover : "transparent"
        }
        Text {
            id: label

            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: option.title
            textFormat: Text.PlainText
            font: Typography.font(option.on ? Typography.ArchivoExtraBold : Typography.ArchivoMedium, 12.5)
            color: option.on ? AppPalette.onAccent : AppPalette.inkBody
            maximumLineCount: 1
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: 10
            minimumPixelSize: 10
        }
        FocusRing {
            focused: option.visualFocus
            inset: -2
            radius: Metrics.radiusSegment
        }
    }
}
