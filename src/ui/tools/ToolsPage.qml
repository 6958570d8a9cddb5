import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// The Tools page: its column once the presenter has started, and the question that turns a
// manager on, modal over the window. Every rule is the presenters'; this lays them out.
//   presenter      the page's, over the window's tools, model, defaults, foundation, clipboard
//                  and clock
//   checkControl   the window's check control (stamp, scanning, busyLabel, progress, rescan()),
//                  or null for none
// The width is the host's; the height is its own.
Item {
    id: page

    required property ToolsPagePresenter presenter
    property Component checkControl: null
    implicitHeight: body.height

    // Nothing shows until the presenter has started: every binding of the column reads it.
    ReadyLoader {
        id: body

        width: page.width
        ready: page.presenter.ready
        view: Qt.resolvedUrl("ToolsColumn.qml")
        properties: ({"presenter": page.presenter, "checkControl": page.checkControl})
    }
    // Asks nothing until the presenter has started and has a question to put.
    ToolEnableConfirmation {
        confirmation: page.presenter.confirmation
    }
}
