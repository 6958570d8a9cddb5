import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick

// The sheet that reinstalls a removed app from a kept version: the question, what happens,
// whether its saved data comes back too (with a warning for another version's data), and
// "Cancel" (Escape) and "Reinstall" (Return).
//   presenter   the ReinstallPresenter of this request
Rectangle {
    id: sheet

    required property ReinstallPresenter presenter

    width: 420
    implicitHeight: body.implicitHeight + 48
    color: AppPalette.canvas
    focus: true

    Keys.onEscapePressed: presenter.cancel()
    Keys.onReturnPressed: presenter.confirm()
    Keys.onEnterPressed: presenter.confirm()

    Column {
        id: body

        x: 24
        y: 24
        width: sheet.width - 48
        spacing: Metrics.spacingMedium

        Text {
            objectName: "reinstallTitle"
            width: parent.width
            text: sheet.presenter.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppPalette.ink
            font: Typography.font(Typography.ArchivoExtraBold, Metrics.titleSmall)
        }
        Text {
            objectName: "reinstallExplanation"
            width: parent.width
            text: sheet.presenter.explanation
            wrapMode: Text.Wrap
            color: AppPalette.inkBody
            font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
        }
        Row {
            objectName: "withDataRow"
            width: parent.width
            visible: sheet.presenter.showsCheckbox
            spacing: Metrics.spacingSmall

            RowCheckbox {
                id: withData

                objectName: "withData"
                anchors.verticalCenter: parent.verticalCenter
                checked: sheet.presenter.reinstallWithData
                name: withDataLabel.text
                onClicked: sheet.presenter.reinstallWithData = !sheet.presenter.reinstallWithData
            }
            Text {
                id: withDataLabel

                width: parent.width - withData.width - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.presenter.checkboxLabel
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.ink
                font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)

                TapHandler {
                    onTapped: sheet.presenter.reinstallWithData = !sheet.presenter.reinstallWithData
                }
            }
        }
        Text {
            objectName: "reinstallAlert"
            width: parent.width
            visible: text !== ""
            text: sheet.presenter.alert
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppPalette.alert
            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
        }
        Text {
            objectName: "reinstallNoData"
            width: parent.width
            visible: text !== ""
            text: sheet.presenter.noDataText
            wrapMode: Text.Wrap
            color: AppPalette.inkSecondary
            font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
        }
        Item {
            width: parent.width
            height: confirm.implicitHeight + 8

            Row {
                y: 8
                anchors.right: parent.right
                spacing: Metrics.spacingSmall

                QMButton {
                    objectName: "reinstallCancel"
                    kind: "secondary"
                    title: qsTranslate("Quillmoss", "Cancel")
                    onClicked: sheet.presenter.cancel()
                }
                QMButton {
                    id: confirm

                    objectName: "reinstallConfirm"
                    kind: "primary"
                    title: qsTranslate("Quillmoss", "Reinstall")
                    onClicked: sheet.presenter.confirm()
                }
            }
        }
    }
}
