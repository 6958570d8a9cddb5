import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Apps page: its column, made once the presenter has started.
//   presenter       the page's InventoryPagePresenter, made for this view
//   list            the InventoryListModel it shows; the presenter's
//   trailing        what ends the headline's row (the header bar), or null
//   focusOnAppear   the window asked for the search field's focus before the page came on screen
//   covered         a sheet lies over the page, and Escape is the sheet's
//   select(appId)   an app was chosen
// The width is the host's; the height is its own.
Item {
    id: page

    required property InventoryPagePresenter presenter
    // The presenter makes its list as it starts.
    property InventoryListModel list: presenter.ready ? presenter.list : null
    property Component trailing: null
    property bool focusOnAppear: false
    property bool covered: false

    signal select(string appId)

    implicitHeight: body.height

    ReadyLoader {
        id: body

        width: page.width
        ready: page.presenter.ready && page.list !== null
        view: Qt.resolvedUrl("InventoryColumn.qml")
        properties: ({"page": page})
    }
}
