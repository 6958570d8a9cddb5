import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// The foot of the Tools page: a line for each manager that is off, with the button that turns
// it on, and the word that tool updates can't be rolled back. Its lines read the page's
// presenter from it.
//   presenter   the page's ToolsPagePresenter
Column {
    id: footer

    required property ToolsPagePresenter presenter

    objectName: "footer"
    leftPadding: 8
    spacing: Metrics.spacingSmall

    Repeater {
        model: footer.presenter.offManagers
        delegate: ToolOffLine {}
    }
    Text {
        text: qsTranslate("Quillmoss", "Tool updates can't be rolled back automatically.")
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
        color: AppPalette.inkSecondary
    }
}
