import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The small round button that cancels one running update or tool row: an "xmark" on an 18-point
// disc, faint at rest and the alert colour under the pointer, in 24 × 24 that all takes clicks.
// `name` is the app's or tool's, for assistive technology; the help tag says "Cancel".
T.AbstractButton {
    id: button

    property string name
    // Follows the pointer; a preview may set it.
    property bool hovering: hovered
    readonly property string helpText: qsTranslate("Quillmoss", "Cancel")

    implicitWidth: 24
    implicitHeight: 24
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: qsTranslate("Quillmoss", "Cancel updating %1").arg(name)

    FlatButtonStyle {
        anchors.fill: parent
        pressed: button.pressed

        Rectangle {
            id: disc

            anchors.centerIn: parent
            width: 18
            height: 18
            radius: Metrics.radiusChip
            color: button.hovering ? AppPalette.alert : Qt.rgba(AppPalette.ink.r, AppPalette.ink.g, AppPalette.ink.b,
                                                               AppPalette.ink.a * 0.06)

            SymbolImage {
                anchors.centerIn: parent
                name: "xmark"
                size: 8.5
                weight: "bold"
                color: button.hovering ? AppPalette.onAlert : AppPalette.inkSecondary
            }
            FocusRing {
                focused: button.visualFocus
                inset: -2
                radius: Metrics.radiusButton
            }
        }
    }

    // The platform's help tag: after a longer rest than a hover tip, under the pointer's
    // control, gone when the pointer leaves.
    T.ToolTip {
        id: helpTag

        parent: button
        x: Math.round((button.width - width) / 2)
        y: button.height + 4
        text: button.helpText
        delay: 1000
        visible: button.hovered
        leftPadding: 6
        rightPadding: 6
        topPadding: 3
        bottomPadding: 3
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding

        contentItem: Text {
            text: helpTag.text
            font: Typography.font(Typography.System, Metrics.textCaption)
            color: AppPalette.ink
        }
        background: Rectangle {
            radius: Metrics.radiusTiny
            color: AppPalette.surface
            border.width: 1
            border.color: AppPalette.border
        }
    }
}
