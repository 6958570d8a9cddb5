import Quillmoss.Foundation
import Quillmoss.Pages
import Quillmoss.Window
import QtQuick

// The floating pill in the window's bottom trailing corner. While apps are picked it counts
// them and offers "Clear" and the batch actions; while a scan or an install runs it says how
// much was scanned and how often the app scans. It comes and goes with a fade and a slight
// scale about its bottom trailing corner, and takes no room while gone.
//   presenter  the window's StatusLinePresenter
Item {
    id: pill

    required property StatusLinePresenter presenter
    readonly property bool shown: presenter.shown
    property real presence: shown ? 1 : 0
    // A batch button keeps its title while it fades out.
    property string stopIgnoringTitle
    property string ignoreTitle

    function keepTitles() {
        if (presenter.stopIgnoringTitle !== "")
            stopIgnoringTitle = presenter.stopIgnoringTitle;
        if (presenter.ignoreTitle !== "")
            ignoreTitle = presenter.ignoreTitle;
    }

    Component.onCompleted: keepTitles()

    Connections {
        target: pill.presenter

        function onSelectionChanged() {
            pill.keepTitles();
        }
    }

    implicitWidth: glass.width
    implicitHeight: shown ? glass.height : 0
    width: implicitWidth
    height: implicitHeight
    visible: presence > 0

    Behavior on presence {
        NumberAnimation {
            duration: Motion.reduceMotion ? Motion.milliseconds(0.2) : Motion.springMilliseconds(0.3)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.reduceMotion ? Motion.easeOut : Motion.spring(0.3)
        }
    }

    QMGlass {
        id: glass

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: row.implicitWidth + 16 + pill.presenter.trailingPadding
        height: row.implicitHeight + 2 * pill.presenter.verticalPadding
        radius: pill.presenter.cornerRadius
        opacity: pill.presence
        transformOrigin: Item.BottomRight
        scale: 0.96 + 0.04 * pill.presence

        Row {
            id: row

            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.spacingLarge

            RollingCount {
                objectName: "selectedText"
                anchors.verticalCenter: parent.verticalCenter
                visible: pill.presenter.selecting
                text: pill.presenter.selectedText
                font: Typography.font(Typography.SystemMonospaced, Metrics.textSmall, Font.Normal, 0.22)
                color: AppPalette.ink
            }
            FooterLink {
                objectName: "scannedLink"
                anchors.verticalCenter: parent.verticalCenter
                visible: !pill.presenter.selecting
                text: pill.presenter.scannedText
                active: pill.presenter.appsActive
                onClicked: pill.presenter.showApps()
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 1
                height: 14
                color: AppPalette.hairline
            }
            FooterLink {
                objectName: "clearLink"
                anchors.verticalCenter: parent.verticalCenter
                visible: pill.presenter.selecting
                text: qsTranslate("Quillmoss", "Clear")
                onClicked: pill.presenter.clear()
            }
            FooterLink {
                objectName: "scanLink"
                anchors.verticalCenter: parent.verticalCenter
                visible: !pill.presenter.selecting
                text: pill.presenter.scanText
                onClicked: pill.presenter.openScanSettings()
            }
            LateFadeTransition {
                anchors.verticalCenter: parent.verticalCenter
                shown: pill.presenter.stopIgnoringTitle !== ""

                QMButton {
                    objectName: "stopIgnoringButton"
                    kind: "secondary"
                    title: pill.stopIgnoringTitle
                    onClicked: pill.presenter.stopIgnoring()
                }
            }
            LateFadeTransition {
                anchors.verticalCenter: parent.verticalCenter
                shown: pill.presenter.ignoreTitle !== ""

                QMButton {
                    objectName: "ignoreButton"
                    kind: "primary"
                    title: pill.ignoreTitle
                    onClicked: pill.presenter.ignore()
                }
            }
        }
    }
}
