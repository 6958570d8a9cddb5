import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// The line of the page's foot for a manager that is off, with the button that asks to turn it
// on; it reads the page's presenter from the foot.
//   manager, displayName   its row
Row {
    id: offRow

    required property string manager
    required property string displayName
    readonly property ToolsPagePresenter presenter: (parent as ToolsFooter)?.presenter ?? null

    spacing: Metrics.spacingMedium

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTranslate("Quillmoss", "%1 is off").arg(offRow.displayName)
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
        color: AppPalette.inkSecondary
    }
    QMButton {
        anchors.verticalCenter: parent.verticalCenter
        kind: "compact"
        title: qsTranslate("Quillmoss", "Turn on %1").arg(offRow.displayName)
        onClicked: offRow.presenter.confirming = offRow.manager
    }
}
