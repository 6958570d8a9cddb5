import Quillmoss.Foundation
import Quillmoss.Window
import QtQuick

// The controls at the end of the Apps and Updates pages' headline, in this order: the rescan
// control, "Stop all", then the updating pill or the update button.
//   presenter  the window's HeaderPresenter
Item {
    id: bar

    required property HeaderPresenter presenter

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight

    // A control that comes and goes by fading; while gone it takes no room.
    component Fading: Item {
        id: fading

        property bool shown: true
        default property alias content: holder.data

        visible: holder.opacity > 0
        // Sized by its control's own size: a size read back from the laid-out children would
        // loop through the row that places them.
        readonly property Item control: holder.children.length > 0 ? holder.children[0] : null
        implicitWidth: visible && control ? control.implicitWidth : 0
        implicitHeight: visible && control ? control.implicitHeight : 0
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined

        Item {
            id: holder

            opacity: fading.shown ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: Motion.milliseconds(0.18)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.easeOut
                }
            }
        }
    }

    Row {
        id: row

        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingLarge

        Fading {
            shown: bar.presenter.showsRescan

            RescanControl {
                objectName: "rescanControl"
                stamp: bar.presenter.stamp
                scanning: bar.presenter.scanning
                busyLabel: bar.presenter.busyLabel
                progress: bar.presenter.scanProgress
                onRescan: bar.presenter.rescan()
            }
        }
        Fading {
            shown: bar.presenter.showsStopAll

            QMButton {
                objectName: "stopAllButton"
                title: qsTranslate("Quillmoss", "Stop all")
                kind: "secondary"
                onClicked: bar.presenter.stopAll()
            }
        }
        QMButton {
            objectName: "updatingPill"
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.presenter.updating
            title: bar.presenter.updatingTitle
            kind: "primary"
            progress: bar.presenter.queueProgress
            focusPolicy: Qt.NoFocus
            hoverEnabled: false

            // It only shows the queue's progress: presses stop here, so it never looks pressed.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
            }
        }
        QMButton {
            objectName: "updateButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.presenter.showsUpdateButton
            title: bar.presenter.updateButtonTitle
            kind: "primary"
            icon.name: bar.presenter.updateButtonIcon
            leadingImage: bar.presenter.storeOnlyUpdates ? bar.presenter.storeIcon : ""
            enabled: bar.presenter.updateButtonEnabled
            onClicked: bar.presenter.runUpdateButton()
        }
    }
}
