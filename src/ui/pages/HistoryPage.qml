import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The History page: its column, made once the presenter has started.
//   presenter   the page's HistoryPagePresenter, made for this view
// The width is the host's; the height is its own.
Item {
    id: page

    required property HistoryPagePresenter presenter

    implicitHeight: body.height

    ReadyLoader {
        id: body

        width: page.width
        ready: page.presenter.ready
        view: Qt.resolvedUrl("HistoryColumn.qml")
        properties: ({"presenter": page.presenter})
    }
}
