// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// One pending update in the panel: the app's icon, name and versions, and at the end the
// control its status calls for (PanelUpdateRowPresenter.control), which eases in when the
// status turns (at once under Reduce Motion).
//   presenter   a PanelUpdateRowPresenter
Item {
    id: row

    property QtObject presenter: null
    readonly property string control: presenter ? presenter.control : ""
    // The control a row is made with is not a turn.
    property bool made: false

    Component.onCompleted: made = true
    onControlChanged: {
        if (made && !Motion.reduceMotion)
            statusTurn.restart();
    }

    implicitWidth: 308
    implicitHeight: Math.max(24, names.implicitHeight, status.implicitHeight) + 14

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
            color: Palette.ink
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "versionLine"
            width: parent.width
            text: row.presenter ? row.presenter.versionLine : ""
            textFormat: Text.PlainText
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            color: Palette.inkSecondary
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }
    }
    NumberAnimation {
        id: statusTurn

        target: status
        property: "opacity"
        from: 0
        to: 1
        duration: Motion.milliseconds(0.18)
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Motion.easeOut
    }
    Row {
        id: status

        objectName: "rowStatus"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingSnug

        PanelIconButton {
            objectName: "updateButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.control === "offer"
            symbol: "arrow.down.to.line"
            label: row.presenter ? row.presenter.updateLabel : ""
            onClicked: row.presenter.update()
        }
        PanelIconButton {
            objectName: "openButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.control === "open"
            symbol: "chevron.right"
            label: qsTranslate("Quillmoss", "Open in Quillmoss")
            onClicked: row.presenter.openInQuillmoss()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.control === "queued" || row.control === "installing"
            text: row.control === "queued" ? qsTranslate("Quillmoss", "Waiting") : qsTranslate("Quillmoss", "Installing")
            textFormat: Text.PlainText
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            color: Palette.inkSecondary
        }
        ProgressCapsule {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.control === "downloading"
            width: 64
            height: 6
            fraction: row.presenter ? row.presenter.downloadFraction : 0
            track: Palette.controlStrong
            fill: Palette.accent
        }
        PanelIconButton {
            objectName: "stopButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.presenter !== null && row.presenter.showsStop
            symbol: "xmark"
            label: qsTranslate("Quillmoss", "Stop")
            small: true
            onClicked: row.presenter.stop()
        }
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.control === "updated"
            name: "checkmark.circle.fill"
            size: 15
            color: Palette.accent
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTranslate("Quillmoss", "Updated")
        }
        Item {
            objectName: "failedMark"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.control === "failed"
            width: 15
            height: 15
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTranslate("Quillmoss", "Failed")
            Accessible.description: row.presenter ? row.presenter.failureMessage : ""

            SymbolImage {
                anchors.centerIn: parent
                name: "exclamationmark.circle"
                size: 15
                color: Palette.alert
            }
            HoverTip {
                enabled: row.presenter !== null && row.presenter.failureMessage !== ""
                text: row.presenter ? row.presenter.failureMessage : ""
            }
        }
    }
}
