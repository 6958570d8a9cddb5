import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The History card's days, each with its rows, and the sentinel that asks for more as it comes
// into sight. Its days read the presenter from it.
//   presenter   the page's HistoryPagePresenter, started
Column {
    id: days

    required property HistoryPagePresenter presenter

    Repeater {
        model: days.presenter.groups
        delegate: HistoryDay {}
    }
    PageSentinel {
        width: days.width
        visible: days.presenter.hasMore
        onReach: days.presenter.showMore()
    }
}
