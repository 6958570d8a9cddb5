import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Templates as T

// The status column of an app's row: what the app is doing or what can be done.
//   row   the InventoryRowPresenter of the app, or null
Item {
    id: cell

    property InventoryRowPresenter row: null
    readonly property string key: row?.statusKey ?? ""
    readonly property string supportTitle: qsTranslate("Quillmoss", "Ask for support ›")
    // What the cell shows, as words; a version the row reads with the installed one.
    readonly property string spoken: {
        switch (key) {
        case "job":
            return jobStatus.statusText;
        case "data":
            return dataStatus.statusText;
        case "failed":
            return qsTranslate("Quillmoss", "update failed");
        case "updated":
            return qsTranslate("Quillmoss", "updated");
        case "notTracked":
            return cell.supportTitle;
        case "upToDate":
        case "updatesItself":
            return row?.statusText ?? "";
        }
        return "";
    }
    // The first content shows at once; later changes of kind fade.
    property bool settled: false

    implicitHeight: 24

    Component.onCompleted: settled = true
    onKeyChanged: if (settled && !Motion.reduceMotion)
                      fade.restart()

    SequentialAnimation {
        id: fade

        NumberAnimation {
            target: content
            property: "opacity"
            from: 0
            to: 1
            duration: 180
            easing.type: Easing.InOutQuad
        }
    }

    Item {
        id: content

        anchors.fill: parent

        Row {
            anchors.verticalCenter: parent.verticalCenter
            visible: cell.key === "job"
            spacing: Metrics.spacingSmall

            RowUpdateStatus {
                id: jobStatus

                anchors.verticalCenter: parent.verticalCenter
                progress: cell.row?.progress ?? null
            }
            // Without a row the status keeps no job.
            Binding {
                target: jobStatus
                property: "job"
                when: cell.row !== null
                value: cell.row?.job
            }
            CancelButton {
                anchors.verticalCenter: parent.verticalCenter
                visible: cell.row?.canCancel ?? false
                name: cell.row?.displayName ?? ""
                onClicked: cell.row.cancel()
            }
        }
        RowDataStatus {
            id: dataStatus

            anchors.verticalCenter: parent.verticalCenter
            visible: cell.key === "data"
            appName: cell.row?.displayName ?? ""
            bundleID: visible ? (cell.row?.appId ?? "") : ""
            progress: cell.row?.progress ?? null
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            visible: cell.key === "failed"
            spacing: Metrics.spacingTight

            RowValueText {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTranslate("Quillmoss", "update failed")
                color: AppPalette.alert
            }
            FailureBadge {
                anchors.verticalCenter: parent.verticalCenter
                visible: (cell.row?.failureMessage ?? "") !== ""
                reason: cell.row?.failureMessage ?? ""
            }
        }
        RowValueText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            visible: cell.key === "updated"
            text: qsTranslate("Quillmoss", "updated")
            color: AppPalette.accent
        }
        T.AbstractButton {
            id: support

            objectName: "supportButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: cell.key === "notTracked"
            implicitWidth: support.contentItem.implicitWidth
            implicitHeight: support.contentItem.implicitHeight
            focusPolicy: Qt.StrongFocus
            Accessible.name: cell.supportTitle
            onClicked: cell.row.askForSupport()

            contentItem: RowValueText {
                text: cell.supportTitle
                color: AppPalette.accent
            }
            background: FlatButtonStyle {
                pressed: support.pressed
            }
        }
        RowValueText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            visible: cell.key === "behind"
            text: cell.row?.offeredText ?? ""
            color: AppPalette.accent
        }
        RowValueText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            visible: cell.key === "upToDate" || cell.key === "updatesItself"
            text: cell.row?.statusText ?? ""
        }
    }
}
