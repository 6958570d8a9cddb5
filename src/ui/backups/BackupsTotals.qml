import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick

// The trailing block of the Backups page's header: what the kept versions and data take, then
// "Back up all now", or the run's progress in its place while one goes.
//   presenter   the page's BackupsTotalsPresenter
Row {
    id: totals

    required property BackupsTotalsPresenter presenter

    spacing: Metrics.spacingMedium

    Text {
        objectName: "totalsLine"
        anchors.verticalCenter: parent.verticalCenter
        visible: totals.presenter.showsTotals
        text: totals.presenter.totalsText
        color: AppPalette.inkSecondary
        font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
    }
    QMButton {
        objectName: "backUpAll"
        anchors.verticalCenter: parent.verticalCenter
        visible: totals.presenter.showsBackUpAll
        kind: "secondary"
        title: qsTranslate("Quillmoss", "Back up all now")
        onClicked: totals.presenter.backUpAll()

        HoverTip {
            text: totals.presenter.backUpAllTip
        }
    }
    Text {
        objectName: "backUpAllProgress"
        anchors.verticalCenter: parent.verticalCenter
        visible: text !== ""
        text: totals.presenter.progressText
        color: AppPalette.inkSecondary
        font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
    }
}
