import Quillmoss.Pages
import QtQuick

// The Updates page's card of recent updates, shown while nothing waits.
//   column   the page's column, whose presenter it reads
RecentUpdatesCard {
    id: card

    required property UpdatesColumn column

    entries: card.column.presenter.recentEntries
    onViewHistory: card.column.presenter.viewHistory()
}
