// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The panel's Autopilot switch with what it installs on its own and, while on, the pause of
// automatic installs.
//   panel   the MenuBarPanelPresenter
Column {
    id: section

    property QtObject panel: null

    width: 340
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    spacing: 8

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
            color: Palette.ink
        }
        Column {
            id: autopilotText

            x: 30
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1

            Text {
                text: qsTranslate("Quillmoss", "Autopilot")
                textFormat: Text.PlainText
                font: Typography.font(Typography.ArchivoMedium, 13)
                color: Palette.ink
            }
            Text {
                text: section.panel ? section.panel.autopilotDescription : ""
                textFormat: Text.PlainText
                font: Typography.font(Typography.ArchivoRegular, 11.5)
                color: Palette.inkSecondary
            }
        }
        T.AbstractButton {
            id: autopilotSwitch

            objectName: "autopilotSwitch"
            readonly property bool isOn: section.panel !== null && section.panel.autopilotOn
            // The knob moves only when the user moves it, not when the panel first draws.
            property bool moved: false

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 32
            implicitHeight: 18
            Accessible.role: Accessible.CheckBox
            Accessible.name: qsTranslate("Quillmoss", "Autopilot")
            Accessible.checkable: true
            Accessible.checked: isOn
            onClicked: {
                moved = true;
                section.panel.setAutopilot(!isOn);
            }

            contentItem: Item {}
            background: Rectangle {
                radius: height / 2
                color: autopilotSwitch.isOn ? Palette.accent : Palette.controlStrong

                Rectangle {
                    x: autopilotSwitch.isOn ? parent.width - width - 2 : 2
                    y: 2
                    width: parent.height - 4
                    height: width
                    radius: width / 2
                    color: "white"

                    Behavior on x {
                        enabled: autopilotSwitch.moved && !Motion.reduceMotion
                        NumberAnimation {
                            duration: Motion.milliseconds(0.18)
                        }
                    }
                }
            }
        }
    }
    Row {
        visible: section.panel !== null && section.panel.autopilotOn
        spacing: 8
        // The clear 18 points line the control up with the text above.
        leftPadding: 18 + 8

        AutopilotPauseControl {
            width: section.width - 32 - 26
            presenter: section.panel ? section.panel.pause : null
        }
    }
}
