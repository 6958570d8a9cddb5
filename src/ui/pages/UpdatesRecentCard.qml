import Quillmoss.Pages
import QtQuick

// The Updates page's card of recent updates, shown while nothing waits.
//   presenter   the page's UpdatesPagePresenter, started
RecentUpdatesCard {
    id: card

    required property UpdatesPagePresenter presenter

    entries: card.presenter.recentEntries
    onViewHistory: card.presenter.viewHistory()
}
