import Quillmoss.Foundation
import Quillmoss.MenuBar
import Quillmoss.Pages
import QtQuick

// One pending update in the panel: the app's icon, name and versions, and at the end the
// control its status calls for (PanelUpdateRowPresenter.control), which eases in over the old
// one easing out when the status turns (at once under Reduce Motion).
//   presenter   a PanelUpdateRowPresenter
Item {
    id: row

    required property PanelUpdateRowPresenter presenter
    readonly property string control: presenter ? presenter.control : ""
    // The control a row is made with is not a turn.
    property bool made: false
    // The control before the last turn, while it fades out.
    property string lastControl
    property string shownControl: control

    Component.onCompleted: made = true
    onControlChanged: {
        if (made && !Motion.reduceMotion) {
            lastControl = shownControl;
            statusTurn.restart();
        }
        shownControl = control;
    }

    implicitWidth: 308
    implicitHeight: Math.max(24, names.implicitHeight, status.implicitHeight) + 14

    // One element for assistive tools, read as the row reads; the control at its end stays
    // inside it.
    Accessible.role: Accessible.ListItem
    Accessible.name: RowSpeech.spoken([presenter?.name ?? "", presenter?.versionLine ?? "", status.spoken])
    Accessible.description: control === "failed" ? presenter?.failureMessage ?? "" : ""

    AppIcon {
        id: icon

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        path: row.presenter ? row.presenter.iconPath : ""
        size: 24
    }
    Column {
        id: names

        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: status.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1

        Text {
            width: parent.width
            text: row.presenter ? row.presenter.name : ""
            textFormat: Text.PlainText
            font: Typography.font(Typography.ArchivoMedium, Metrics.textBody)
            color: AppPalette.ink
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "versionLine"
            width: parent.width
            text: row.presenter ? row.presenter.versionLine : ""
            textFormat: Text.PlainText
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            color: AppPalette.inkSecondary
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }
    }
    // The old control fades out where it was while the new one fades in.
    ParallelAnimation {
        id: statusTurn

        NumberAnimation {
            target: status
            property: "opacity"
            from: 0
            to: 1
            duration: Motion.milliseconds(0.18)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
        NumberAnimation {
            target: oldStatus
            property: "opacity"
            from: 1
            to: 0
            duration: Motion.milliseconds(0.18)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }
    StatusControl {
        id: status

        objectName: "rowStatus"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        presenter: row.presenter
        control: row.control
    }
    // Over the new one, which the queries by name find first.
    StatusControl {
        id: oldStatus

        objectName: "oldRowStatus"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        presenter: row.presenter
        control: row.lastControl
        live: false
        opacity: 0
        visible: opacity > 0
        Accessible.ignored: true
    }

    component StatusControl: Row {
        id: controls

        property PanelUpdateRowPresenter presenter: null
        property string control
        // The old control, fading out, takes no clicks.
        property bool live: true
        // The state the control shows, as words; an offered action is its button's own.
        readonly property string spoken: {
            switch (control) {
            case "queued":
            case "installing":
                return stateWord.text;
            case "downloading":
                return progress.Accessible.name;
            case "updated":
                return updatedMark.Accessible.name;
            case "failed":
                return failedMark.Accessible.name;
            }
            return "";
        }

        spacing: Metrics.spacingSnug

        PanelIconButton {
            objectName: "updateButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: controls.control === "offer"
            symbol: "arrow.down.to.line"
            label: controls.presenter ? controls.presenter.updateLabel : ""
            onClicked: if (controls.live) controls.presenter.update()
        }
        PanelIconButton {
            objectName: "openButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: controls.control === "open"
            symbol: "chevron.right"
            label: qsTranslate("Quillmoss", "Open in Quillmoss")
            onClicked: if (controls.live) controls.presenter.openInQuillmoss()
        }
        Text {
            id: stateWord

            anchors.verticalCenter: parent.verticalCenter
            visible: controls.control === "queued" || controls.control === "installing"
            text: controls.control === "queued" ? qsTranslate("Quillmoss", "Waiting") : qsTranslate("Quillmoss", "Installing")
            textFormat: Text.PlainText
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            color: AppPalette.inkSecondary
        }
        ProgressCapsule {
            id: progress

            anchors.verticalCenter: parent.verticalCenter
            visible: controls.control === "downloading"
            width: 64
            height: 6
            fraction: controls.presenter ? controls.presenter.downloadFraction : 0
            track: AppPalette.controlStrong
            fill: AppPalette.accent
        }
        PanelIconButton {
            objectName: "stopButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: controls.live && controls.presenter !== null && controls.presenter.showsStop
            symbol: "xmark"
            label: qsTranslate("Quillmoss", "Stop")
            small: true
            onClicked: if (controls.live) controls.presenter.stop()
        }
        SymbolImage {
            id: updatedMark

            anchors.verticalCenter: parent.verticalCenter
            visible: controls.control === "updated"
            name: "checkmark.circle.fill"
            size: 15
            color: AppPalette.accent
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTranslate("Quillmoss", "Updated")
        }
        Item {
            id: failedMark

            objectName: "failedMark"
            anchors.verticalCenter: parent.verticalCenter
            visible: controls.control === "failed"
            width: 15
            height: 15
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTranslate("Quillmoss", "Failed")
            Accessible.description: controls.presenter ? controls.presenter.failureMessage : ""

            SymbolImage {
                anchors.centerIn: parent
                name: "exclamationmark.circle"
                size: 15
                color: AppPalette.alert
            }
            HoverTip {
                enabled: controls.presenter !== null && controls.presenter.failureMessage !== ""
                text: controls.presenter ? controls.presenter.failureMessage : ""
            }
        }
    }
}
