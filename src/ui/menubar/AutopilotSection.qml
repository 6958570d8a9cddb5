import Quillmoss.Foundation
import Quillmoss.MenuBar
import Quillmoss.Settings
import QtQuick

// The panel's Autopilot switch with what it installs on its own and, while on, the pause of
// automatic installs. Switching on or off, pausing and resuming ease the block into its new
// shape; under Reduce Motion it takes it at once.
//   panel   the MenuBarPanelPresenter
Item {
    id: section

    required property MenuBarPanelPresenter panel
    readonly property bool on: panel !== null && panel.autopilotOn
    readonly property bool paused: panel !== null && panel.pause.paused
    // Whether a turn of `on` or `paused` is being eased; other changes of size are not. It
    // lasts for the pause row's fade and then the block's collapse.
    property bool easing: false

    width: 340
    implicitHeight: content.implicitHeight
    clip: true

    onOnChanged: ease()
    onPausedChanged: ease()

    function ease() {
        easing = true;
        easeEnd.restart();
    }

    Timer {
        id: easeEnd

        interval: Motion.milliseconds(2 * 0.18)
        onTriggered: section.easing = false
    }
    Behavior on implicitHeight {
        enabled: section.easing && !Motion.reduceMotion
        NumberAnimation {
            duration: Motion.milliseconds(0.18)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }

    Column {
        id: content

        width: parent.width
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 12
        spacing: Metrics.spacingSmall

        Item {
            width: parent.width - 32
            height: Math.max(autopilotText.implicitHeight, autopilotSwitch.implicitHeight)

            SymbolImage {
                id: sparkles

                x: (18 - width) / 2
                anchors.verticalCenter: parent.verticalCenter
                name: "sparkles"
                size: 12
                weight: "semibold"
                color: AppPalette.ink
            }
            Column {
                id: autopilotText

                x: 30
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1

                Text {
                    text: qsTranslate("Quillmoss", "Autopilot")
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textBody)
                    color: AppPalette.ink
                }
                Text {
                    text: section.panel ? section.panel.autopilotDescription : ""
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textCompact)
                    color: AppPalette.inkSecondary
                }
            }
            SmallSwitch {
                id: autopilotSwitch

                objectName: "autopilotSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: qsTranslate("Quillmoss", "Autopilot")
                tint: AppPalette.accent
                isOn: section.on
                onToggled: value => section.panel.setAutopilot(value)
            }
        }
        Row {
            objectName: "pauseRow"
            visible: section.on || opacity > 0
            opacity: section.on ? 1 : 0
            spacing: Metrics.spacingSmall
            // The clear 18 points line the control up with the text above.
            leftPadding: 18 + 8

            Behavior on opacity {
                enabled: !Motion.reduceMotion
                NumberAnimation {
                    duration: Motion.milliseconds(0.18)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.easeOut
                }
            }

            AutopilotPauseControl {
                objectName: "pauseControl"
                width: section.width - 32 - 26
                presenter: section.panel ? section.panel.pause : null
            }
        }
    }
}
