import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "Backups": earlier versions kept and for how long, whose data is backed up and how often,
// what the store holds and where it lives.
//   backups       the BackupSettingsPresenter
//   reviewSheet   the data-backup review, shown over the window while the presenter reviews or
//                 chooses; made anew for each opening, and its closing ends the review
Column {
    id: content

    property BackupSettingsPresenter backups: null
    property Component reviewSheet: null
    readonly property bool keepsPrevious: backups !== null && backups.model.keepPreviousVersion

    spacing: Metrics.spacingMedium

    SubsectionTitle {
        text: qsTranslate("Quillmoss", "App versions")
    }
    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Keep the previous version")
        info: qsTranslate("Quillmoss", "A copy of each app as it was before an update, so you can roll back.")
        isOn: content.keepsPrevious
        onToggled: value => content.backups.model.keepPreviousVersion = value
    }
    Column {
        visible: content.keepsPrevious
        width: parent.width
        spacing: Metrics.spacingMedium

        MenuRow {
            width: parent.width
            label: qsTranslate("Quillmoss", "Keep for")
            options: windows
            selection: content.backups !== null ? content.backups.rollbackWindow : ""
            onActivated: value => content.backups.chooseRollbackWindow(value)

            OptionList {
                id: windows

                type: "RollbackWindow"
            }
        }
        MenuRow {
            width: parent.width
            label: qsTranslate("Quillmoss", "Versions per app")
            options: kept
            selection: content.backups !== null ? content.backups.keptVersions : 1
            onActivated: value => content.backups.chooseKeptVersions(value)

            OptionList {
                id: kept

                type: "KeptVersions"
            }
        }
        SubsectionTitle {
            topPadding: 12
            text: qsTranslate("Quillmoss", "App data")
        }
        MenuRow {
            width: parent.width
            label: qsTranslate("Quillmoss", "Back up data for")
            options: scopes
            selection: content.backups !== null ? content.backups.dataScope : ""
            onActivated: value => content.backups.chooseDataScope(value)

            OptionList {
                id: scopes

                type: "DataBackupScope"
            }
        }
        Item {
            width: parent.width
            height: Math.max(caption.implicitHeight, dataButton.implicitHeight)

            Text {
                id: caption

                anchors.left: parent.left
                anchors.right: dataButton.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: content.backups !== null ? content.backups.dataCaption : ""
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
            }
            QMButton {
                id: dataButton

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                title: content.backups !== null ? content.backups.dataButtonTitle : ""
                kind: "compact"
                onClicked: content.backups.pressDataButton()
            }
        }
        MenuRow {
            width: parent.width
            label: qsTranslate("Quillmoss", "Also back up data")
            info: content.backups !== null ? content.backups.scheduleInfo : ""
            options: schedules
            selection: content.backups !== null ? content.backups.schedule : ""
            onActivated: value => content.backups.chooseSchedule(value)

            OptionList {
                id: schedules

                type: "DataBackupScheduleOption"
            }
        }
        MenuRow {
            width: parent.width
            label: qsTranslate("Quillmoss", "Keep data backups for")
            info: content.backups !== null ? content.backups.retentionInfo : ""
            options: retentions
            selection: content.backups !== null ? content.backups.retention : ""
            onActivated: value => content.backups.chooseRetention(value)

            OptionList {
                id: retentions

                type: "DataRetentionOption"
            }
        }
    }
    Item {
        width: parent.width
        height: Math.max(summary.implicitHeight, openBackups.visible ? openBackups.implicitHeight : 0) + 4

        Text {
            id: summary

            y: 4
            anchors.left: parent.left
            anchors.right: openBackups.left
            anchors.rightMargin: 8
            elide: Text.ElideRight
            text: content.backups !== null ? content.backups.summaryText : ""
            color: AppPalette.inkSecondary
            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
        }
        QMButton {
            id: openBackups

            y: 4
            anchors.right: parent.right
            visible: content.backups !== null && content.backups.showsOpenBackups
            title: qsTranslate("Quillmoss", "Open Backups")
            kind: "compact"
            onClicked: content.backups.openBackups()
        }
    }
    Column {
        width: parent.width
        topPadding: 4
        spacing: Metrics.spacingTight

        Item {
            width: parent.width
            height: Math.max(location.implicitHeight, change.visible ? change.implicitHeight : 0)

            Text {
                id: location

                anchors.left: parent.left
                anchors.right: buttons.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideMiddle
                textFormat: Text.PlainText
                text: content.backups !== null ? content.backups.locationText : ""
                color: AppPalette.inkBody
                font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)

                HoverTip {
                    text: content.backups !== null ? content.backups.rootPath : ""
                }
            }
            Row {
                id: buttons

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: Metrics.spacingSmall
                visible: content.backups !== null && !content.backups.moving

                QMButton {
                    visible: content.backups !== null && content.backups.showsUseThisMac
                    title: qsTranslate("Quillmoss", "Use This Mac")
                    kind: "compact"
                    onClicked: content.backups.useThisMac()
                }
                QMButton {
                    id: change

                    title: qsTranslate("Quillmoss", "Change…")
                    kind: "compact"
                    onClicked: content.backups.chooseLocation()
                }
            }
        }
        Text {
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: content.backups !== null ? content.backups.noteText : ""
            color: content.backups !== null && content.backups.noteAlerts ? AppPalette.accent : AppPalette.inkSecondary
            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
        }
    }

    // The review, modal over the whole window; its own presenter says when it closes. The holder
    // takes no room in the column.
    Item {
        id: holder

        visible: false

        ModalLayer {
            objectName: "dataReviewOverlay"
            parent: content.Window.window !== null ? content.Window.window.contentItem : holder
            anchors.fill: parent
            visible: review.active
            z: 20

            Loader {
                id: review

                objectName: "dataReviewLoader"
                anchors.centerIn: parent
                active: content.reviewSheet !== null && content.backups !== null
                        && (content.backups.reviewing || content.backups.choosing)
                sourceComponent: content.reviewSheet
                onLoaded: (item as Item).forceActiveFocus()
            }
            Connections {
                // The sheet is the host's, of a type this module does not know; its presenter
                // says when it closes.
                readonly property var sheet: review.item

                target: sheet !== null ? sheet.presenter : null
                ignoreUnknownSignals: true

                function onClosed() {
                    content.backups.endReview();
                }
            }
        }
    }
}
