import Quillmoss.Pages
import Quillmoss.Tools
import QtQuick

// One manager's card in the page's list, which it reads the page's presenter from: it drops in
// when made and leaves the way it came.
//   manager, query, isCollapsed, canReorder, canMoveUp, canMoveDown, colVersion   its row
DropInTransition {
    id: entering

    required property string manager
    required property string query
    required property bool isCollapsed
    required property bool canReorder
    required property bool canMoveUp
    required property bool canMoveDown
    required property real colVersion
    readonly property ToolCardList list: ListView.view as ToolCardList
    // Leaving the list. It is counted out when it is gone, not when its fade ends: a card
    // removed while another still fades cuts that fade short.
    property bool goes: false

    width: ListView.view.width
    // Under the cards that move up over its place, whichever was made first.
    z: goes ? -1 : 0
    shown: false
    Component.onCompleted: shown = true
    ListView.onRemove: {
        if (entering.list.leaving === 0)
            entering.list.heldHeight = entering.list.height;
        entering.list.leaving += 1;
        goes = true;
    }
    Component.onDestruction: if (goes && entering.list !== null) entering.list.leaving -= 1

    ToolManagerCard {
        objectName: "card_" + entering.manager
        width: entering.list.width
        pagePresenter: entering.list.presenter
        tagWidth: entering.list.presenter.tagColumnWidth
        actionWidth: entering.list.presenter.actionColumnWidth
        manager: entering.manager
        query: entering.query
        isCollapsed: entering.isCollapsed
        canReorder: entering.canReorder
        canMoveUp: entering.canMoveUp
        canMoveDown: entering.canMoveDown
        colVersion: entering.colVersion
        onToggleCollapsed: entering.list.presenter.toggleCollapsed(entering.manager)
        onMoveUp: entering.list.presenter.move(entering.manager, -1)
        onMoveDown: entering.list.presenter.move(entering.manager, 1)
    }
}
