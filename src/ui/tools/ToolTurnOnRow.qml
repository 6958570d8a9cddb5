import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// A button for each manager, which asks to turn it on; the buttons read the page's presenter
// from the row.
//   presenter   the page's ToolsPagePresenter
Row {
    id: buttons

    required property ToolsPagePresenter presenter

    spacing: Metrics.spacingMedium

    Repeater {
        model: buttons.presenter.managers
        delegate: ToolTurnOnButton {}
    }
}
