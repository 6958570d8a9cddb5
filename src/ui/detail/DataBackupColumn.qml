import Quillmoss.Foundation
import Quillmoss.Detail
import Quillmoss.Pages
import Quillmoss.Settings
import QtQuick
import QtQuick.Templates as T

// The data-backup switch with its hover text, then the data-backup section: the status line with
// "Back up now" and "Restore…", the link to the Backups page, the progress of a running backup
// or restore and the last refusal. Each part is left out when its condition fails.
Column {
    id: column

    property DetailActionsPresenter actions: null
    readonly property bool hasSection: actions !== null && actions.dataMode !== ""

    spacing: Metrics.spacingSmall
    visible: actions !== null && (actions.showsDataSwitch || hasSection)

    Item {
        objectName: "dataSwitch"
        visible: column.actions !== null && column.actions.showsDataSwitch
        implicitWidth: dataSwitch.implicitWidth
        implicitHeight: dataSwitch.implicitHeight

        Toggle34 {
            id: dataSwitch

            label: qsTranslate("Quillmoss", "Back up its data before updates")
            isOn: column.actions !== null && column.actions.dataBackupOn
            onToggled: value => column.actions.dataBackupOn = value
        }
        HoverTip {
            text: column.actions !== null ? column.actions.dataBackupHelp : ""
        }
    }
    Column {
        objectName: "dataSection"
        width: column.width
        spacing: Metrics.spacingTight
        visible: column.hasSection

        Row {
            width: parent.width
            spacing: Metrics.spacingMedium

            Text {
                objectName: "dataStatus"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (backUp.visible ? backUp.width + 12 : 0) - (restore.visible ? restore.width + 12 : 0)
                text: column.actions !== null ? column.actions.dataStatus : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                color: AppPalette.inkSecondary
            }
            QMButton {
                id: backUp

                objectName: "backUpNow"
                visible: column.actions !== null && column.actions.showsBackUpNow
                enabled: column.actions !== null && !column.actions.isDataBusy
                title: qsTranslate("Quillmoss", "Back up now")
                kind: "compact"
                onClicked: column.actions.backUpNow()

                HoverTip {
                    text: qsTranslate("Quillmoss", "Copies its data now, while the app is closed. Its newest copy replaces the one before.")
                }
            }
            QMButton {
                id: restore

                objectName: "restoreData"
                visible: column.actions !== null && column.actions.showsRestore
                enabled: column.actions !== null && !column.actions.isDataBusy
                title: qsTranslate("Quillmoss", "Restore…")
                kind: "compact"
                Accessible.name: column.actions !== null ? column.actions.restoreAccessibleName : ""
                onClicked: column.actions.restoreData()
            }
        }
        T.AbstractButton {
            id: link

            objectName: "seeAllBackups"
            visible: column.actions !== null && column.actions.showsBackupsLink
            implicitWidth: linkRow.implicitWidth
            implicitHeight: 22
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            text: qsTranslate("Quillmoss", "See all backups")
            Accessible.role: Accessible.Button
            Accessible.name: link.text
            onClicked: column.actions.showBackups()

            TextLinkButtonStyle {
                id: linkStyle

                anchors.fill: parent
                pressed: link.pressed
                hovering: link.hovered
                focused: link.visualFocus
                rest: AppPalette.inkSecondary
                hover: AppPalette.ink
                ringRadius: Metrics.radiusTiny

                Row {
                    id: linkRow

                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Metrics.spacingTight

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: link.text
                        textFormat: Text.PlainText
                        font: Typography.font(Typography.ArchivoMedium, Metrics.textSmall)
                        color: linkStyle.color
                    }
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.right"
                        size: 9
                        weight: "semibold"
                        color: linkStyle.color
                    }
                }
            }
        }
        ProgressCapsule {
            objectName: "dataProgress"
            width: parent.width
            height: 3
            visible: column.actions !== null && column.actions.showsDataProgress
            fraction: column.actions !== null && column.actions.dataProgress >= 0 ? column.actions.dataProgress : undefined
            track: AppPalette.controlStrong
            fill: AppPalette.accent
        }
        Text {
            objectName: "dataRefusal"
            width: parent.width
            visible: text !== ""
            text: column.actions !== null ? column.actions.dataRefusal : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
            color: AppPalette.alert
        }
    }
}
