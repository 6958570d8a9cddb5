import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// The pause of automatic installs: while nothing is paused a "Pause" menu of spans; while
// paused, until when and "Resume". The one arrangement fades into the other, except under
// Reduce Motion.
//   presenter   an AutopilotPausePresenter
Item {
    id: control

    // Settings hands it over once its control has loaded.
    property AutopilotPausePresenter presenter: null
    readonly property bool paused: presenter !== null && presenter.paused
    readonly property alias menu: menu

    implicitWidth: paused ? pausedText.implicitWidth + 8 + resume.implicitWidth : pauseButton.implicitWidth
    implicitHeight: Math.max(26, resume.implicitHeight)

    // How far the paused arrangement has come in: 1 paused, 0 not.
    property real pausedShare: paused ? 1 : 0
    Behavior on pausedShare {
        enabled: !Motion.reduceMotion
        NumberAnimation {
            duration: Motion.milliseconds(0.18)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }

    Text {
        id: pausedText

        anchors.left: parent.left
        anchors.right: resume.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: opacity > 0
        opacity: control.pausedShare
        text: control.presenter ? control.presenter.pausedText : ""
        textFormat: Text.PlainText
        font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
        color: AppPalette.inkSecondary
        elide: Text.ElideRight
    }
    QMButton {
        id: resume

        objectName: "resumeButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: opacity > 0
        opacity: control.pausedShare
        title: qsTranslate("Quillmoss", "Resume")
        kind: "compact"
        mayShrink: false
        onClicked: control.presenter.resume()
    }

    T.AbstractButton {
        id: pauseButton

        objectName: "pauseMenuButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: opacity > 0
        opacity: 1 - control.pausedShare
        implicitWidth: label.implicitWidth + 20
        implicitHeight: 26
        hoverEnabled: true
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: qsTranslate("Quillmoss", "Pause automatic updates")
        onClicked: menu.popup(0, pauseButton.height + 2)

        contentItem: Item {}
        // A child rather than the background: the label in it has ids the button reads.
        FlatButtonStyle {
            anchors.fill: parent
            pressed: pauseButton.pressed

            Rectangle {
                anchors.fill: parent
                radius: Metrics.radiusTip
                color: AppPalette.ink
                opacity: 0.07
            }
            Row {
                id: label

                anchors.centerIn: parent
                spacing: 5

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "pause.fill"
                    size: 8
                    weight: "bold"
                    color: AppPalette.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Quillmoss", "Pause")
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textSmall)
                    color: AppPalette.ink
                }
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.down"
                    size: 8
                    weight: "semibold"
                    color: AppPalette.ink
                }
            }
        }
    }
    Controls.Menu {
        id: menu

        Controls.MenuItem {
            text: control.presenter ? control.presenter.choices[0] : ""
            onTriggered: control.presenter.pause(0)
        }
        Controls.MenuItem {
            text: control.presenter ? control.presenter.choices[1] : ""
            onTriggered: control.presenter.pause(1)
        }
        Controls.MenuItem {
            text: control.presenter ? control.presenter.choices[2] : ""
            onTriggered: control.presenter.pause(2)
        }
    }
}
