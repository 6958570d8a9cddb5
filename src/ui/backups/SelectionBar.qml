import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick

// What the Backups page's header row shows while selecting: the select-all box, how many of the
// visible groups are selected, and, once one is, the bulk controls at the trailing end (the
// data-backup switch for all of them, "Back up now" and "Delete…"). Every value is the
// presenter's.
//   presenter   the page's SelectionBarPresenter
Item {
    id: bar

    required property SelectionBarPresenter presenter
    readonly property bool showsMenu: presenter.showsMenu

    // Whether anything is selected moves the controls on a lightly swinging spring.
    component EmptinessSpring: SpringMotion {
        response: 0.25
        damping: 0.9
    }

    implicitWidth: lead.implicitWidth + 8 + controls.implicitWidth
    implicitHeight: 40

    // In from the trailing edge while fading.
    opacity: 0
    transform: Translate {
        id: entering
    }
    Component.onCompleted: {
        if (Motion.reduceMotion) {
            opacity = 1;
            return;
        }
        enter.start();
    }
    ParallelAnimation {
        id: enter

        NumberAnimation {
            target: bar
            property: "opacity"
            from: 0
            to: 1
            duration: Motion.springMilliseconds(0.28)
        }
        NumberAnimation {
            target: entering
            property: "x"
            from: 24
            to: 0
            duration: Motion.springMilliseconds(0.28)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.spring(0.28)
        }
    }

    Row {
        id: lead

        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingMedium

        RowCheckbox {
            objectName: "selectAll"
            anchors.verticalCenter: parent.verticalCenter
            checked: bar.presenter.allSelected
            onClicked: bar.presenter.toggleSelectAll()

            HoverTip {
                text: bar.presenter.selectAllHelp
            }
        }
        RollingCount {
            objectName: "selectedCount"
            anchors.verticalCenter: parent.verticalCenter
            text: bar.presenter.countText
            color: AppPalette.ink
            font: Typography.tabularFigures(Typography.font(Typography.ArchivoMedium, Metrics.textEmphasis))
            duration: Motion.springMilliseconds(0.2)
            curve: Motion.spring(0.2)
        }
    }
    Row {
        id: controls

        objectName: "bulkControls"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingMedium
        // Kept while it fades out.
        visible: opacity > 0
        enabled: bar.showsMenu
        // Scales up from 0.94 while fading in and rising 10 points; leaves by fading.
        opacity: bar.showsMenu ? 1 : 0
        scale: bar.showsMenu ? 1 : 0.94
        transform: Translate {
            y: bar.showsMenu ? 0 : 10

            Behavior on y {
                enabled: !Motion.reduceMotion

                EmptinessSpring {}
            }
        }

        Behavior on opacity {
            enabled: !Motion.reduceMotion

            EmptinessSpring {}
        }
        Behavior on scale {
            enabled: !Motion.reduceMotion

            EmptinessSpring {}
        }

        QMButton {
            objectName: "dataButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.presenter.showsDataButton
            kind: "compact"
            mayShrink: false
            title: bar.presenter.dataButtonTitle
            onClicked: bar.presenter.pressDataButton()

            HoverTip {
                text: bar.presenter.dataButtonTip
            }
        }
        QMButton {
            objectName: "backUpNow"
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.presenter.showsBackUpNow
            enabled: !bar.presenter.busy
            kind: "compact"
            title: qsTranslate("Quillmoss", "Back up now")
            onClicked: bar.presenter.backUpNow()

            HoverTip {
                text: qsTranslate("Quillmoss", "Copies their data now. Open apps are skipped.")
            }
        }
        SquircleButton {
            objectName: "deleteSelected"
            anchors.verticalCenter: parent.verticalCenter
            enabled: bar.presenter.deleteEnabled
            fill: AppPalette.alert
            textColor: "#ffffff"
            Accessible.name: deleteText.text
            onClicked: bar.presenter.askDelete()

            Text {
                id: deleteText

                anchors.verticalCenter: parent.verticalCenter
                text: qsTranslate("Quillmoss", "Delete…")
                color: "#ffffff"
                font: Typography.font(Typography.ArchivoMedium, Metrics.textBody)
            }
        }
    }
}
