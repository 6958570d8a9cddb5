import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Updates page: its column, made once the presenter has started.
//   presenter   the page's UpdatesPagePresenter, made for this view
//   table       the RuledTablePresenter of its table; the presenter's
//   trailing    what ends the headline's row (the header bar), or null
// The width is the host's; the height is its own.
Item {
    id: page

    required property UpdatesPagePresenter presenter
    // The presenter makes its table as it starts.
    property RuledTablePresenter table: presenter.ready ? presenter.table : null
    property Component trailing: null

    implicitHeight: body.height

    ReadyLoader {
        id: body

        width: page.width
        ready: page.presenter.ready && page.table !== null
        view: Qt.resolvedUrl("UpdatesColumn.qml")
        properties: ({"presenter": page.presenter, "table": page.table, "trailing": page.trailing})
    }
}
