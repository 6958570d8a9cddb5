import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Updates page's card of the pending updates' table.
//   presenter   the page's UpdatesPagePresenter, started
Rectangle {
    id: card

    required property UpdatesPagePresenter presenter

    height: rows.implicitHeight
    radius: Metrics.radiusCard
    color: AppPalette.surface
    border.width: 1
    border.color: AppPalette.border

    RuledTable {
        id: rows

        width: parent.width
        presenter: card.presenter.table
    }
}
