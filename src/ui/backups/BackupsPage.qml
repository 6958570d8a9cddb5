import Quillmoss.Backups
import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Backups page: its column, made once the presenter has started.
//   presenter      the page's BackupsPagePresenter, made for this view; the column is made once
//                  it has started, and tells it once that it appeared
//   totals         the header's trailing block, made with the presenter
//   returnedRow    the content of one returned app's card, made with `groupId` set
//   emptyState     shown instead of the list when the store keeps nothing
// The width is the host's; the height is its own.
Item {
    id: page

    required property BackupsPagePresenter presenter
    property Component totals: null
    property Component returnedRow: null
    property Component emptyState: null

    implicitHeight: body.height

    ReadyLoader {
        id: body

        width: page.width
        ready: page.presenter.ready
        view: Qt.resolvedUrl("BackupsColumn.qml")
        properties: ({"page": page})
    }
}
