import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Updates page's card of the pending updates' table.
//   column   the page's column, whose table it draws
Rectangle {
    id: card

    required property UpdatesColumn column

    height: rows.implicitHeight
    radius: Metrics.radiusCard
    color: AppPalette.surface
    border.width: 1
    border.color: AppPalette.border

    RuledTable {
        id: rows

        width: parent.width
        presenter: card.column.table
    }
}
