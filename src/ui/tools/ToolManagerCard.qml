import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// One tool manager's card: a header with the box that ticks every row that can be ticked, the
// title button that collapses the card, its status, the install hint, the column titles and the
// reorder menu; under a rule, the rows that match the page's query, or the check's progress, its
// failure with "Try again", or the word that nothing is behind. Every rule is the presenter's,
// which the card makes; what it holds is drawn once that presenter has started.
//   pagePresenter  the page's ToolsPagePresenter: the tools, model, clipboard and clock the
//                  card is built over
//   manager        the manager's raw value
//   query          the page's search text
//   isCollapsed, canReorder, canMoveUp, canMoveDown   as the page decides
//   colVersion     each version column
//   tagWidth, actionWidth   the tag and action columns every card shares
//   toggleCollapsed(), moveUp(), moveDown()           for the page to answer
// The width is the page's.
Rectangle {
    id: card

    required property ToolsPagePresenter pagePresenter
    property string manager: "homebrew"
    property string query
    property bool isCollapsed: false
    property bool canReorder: false
    property bool canMoveUp: false
    property bool canMoveDown: false
    property real colVersion: 106
    property real tagWidth: 72
    property real actionWidth: 104
    readonly property ToolCardPresenter presenter: cardPresenter

    signal toggleCollapsed
    signal moveUp
    signal moveDown

    implicitWidth: 760
    implicitHeight: content.item !== null ? (content.item as Item).implicitHeight + 2 * presenter.verticalPadding : 0
    radius: Metrics.radiusCard
    color: AppPalette.surface
    border.width: 1
    border.color: AppPalette.border

    ToolCardPresenter {
        id: cardPresenter

        tools: card.pagePresenter.tools
        model: card.pagePresenter.model
        manager: card.manager
        query: card.query
        isCollapsed: card.isCollapsed
    }

    // Every binding of the card reads its presenter, which starts once QML has set it up.
    ReadyLoader {
        id: content

        x: 12
        y: item !== null ? card.presenter.verticalPadding : 0
        width: card.width - 24
        ready: cardPresenter.ready
        view: Qt.resolvedUrl("ToolCardContent.qml")
        properties: ({"card": card})
    }
}
