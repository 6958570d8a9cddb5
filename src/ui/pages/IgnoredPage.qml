import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Ignored page: its column, made once the presenter has started.
//   presenter       the page's IgnoredPagePresenter, made for this view
//   select(appId)   an app was chosen, from either card
//   goToApps()      the empty state's action
// The width is the host's; the height is its own.
Item {
    id: page

    required property IgnoredPagePresenter presenter

    signal select(string appId)
    signal goToApps

    implicitHeight: body.height

    ReadyLoader {
        id: body

        width: page.width
        ready: page.presenter.ready
        view: Qt.resolvedUrl("IgnoredColumn.qml")
        properties: ({"presenter": page.presenter})
        onLoaded: {
            const column = body.item as IgnoredColumn;
            column.select.connect(page.select);
            column.goToApps.connect(page.goToApps);
        }
    }
}
