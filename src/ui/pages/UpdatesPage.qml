import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Updates page: its column, made once the presenter has started.
//   presenter   the page's UpdatesPagePresenter, made for this view
//   trailing    what ends the headline's row (the header bar), or null
// The width is the host's; the height is its own.
Item {
    id: page

    required property UpdatesPagePresenter presenter
    property Component trailing: null

    implicitHeight: body.height

    ReadyLoader {
        id: body

        width: page.width
        ready: page.presenter.ready
        view: Qt.resolvedUrl("UpdatesColumn.qml")
        properties: ({"presenter": page.presenter, "trailing": page.trailing})
    }
}
