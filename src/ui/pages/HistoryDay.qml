import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// One day of the History card: its heading over its rows. It lies in the card's days, whose
// presenter its rows answer to.
Column {
    id: day

    required property int index
    required property string label
    required property HistoryEntryListModel entries
    readonly property HistoryPagePresenter presenter: (parent as HistoryDays)?.presenter ?? null

    width: parent?.width ?? 0

    Item {
        width: day.width
        height: (day.index === 0 ? 0 : 24) + heading.implicitHeight + 8

        SmallCapsLabel {
            id: heading

            x: 12
            y: day.index === 0 ? 0 : 24
            width: parent.width - 24
            caption: day.label
            color: AppPalette.inkSecondary
        }
    }
    Repeater {
        model: day.entries

        delegate: HistoryRow {
            id: entryRow

            readonly property HistoryPagePresenter presenter: (parent as HistoryDay)?.presenter ?? null

            width: parent?.width ?? 0
            menuTitle: entryRow.row.hasMenu && entryRow.presenter !== null
                       ? entryRow.presenter.menuTitle(entryRow.row.id) : ""
            onActivated: entryRow.presenter?.open(entryRow.row.id)
            onMenuChosen: entryRow.presenter?.chooseMenuItem(entryRow.row.id)
        }
    }
}
