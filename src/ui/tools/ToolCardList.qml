import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// The cards of the managers that are on. A list, not a column, so that a card that goes keeps
// its place while it leaves: it fades and rises the way it came, and the cards after it move up
// on the page's spring, as they move when the order changes. The list keeps the height it had
// until the leaving card is gone, as a list that shrinks drops the card at once. Its cards read
// the page's presenter from it.
//   presenter   the page's ToolsPagePresenter
//   delegate    a ToolCardEntry, set by the file that puts the list: the entry names this type
ListView {
    id: cards

    required property ToolsPagePresenter presenter
    // Cards fading out, and the height the list had when the first of them began.
    property int leaving: 0
    property real heldHeight: 0

    objectName: "toolCards"
    height: leaving > 0 ? heldHeight : contentHeight
    interactive: false
    spacing: Metrics.spacingLarge
    model: cards.presenter.cards

    remove: Transition {
        SpringMotion {
            property: "presence"
            to: 0
            response: 0.28
            reducedSeconds: 0.2
        }
    }
    displaced: Transition {
        enabled: !Motion.reduceMotion

        SpringMotion {
            property: "y"
            response: 0.28
        }
    }
    move: Transition {
        enabled: !Motion.reduceMotion

        SpringMotion {
            property: "y"
            response: 0.28
        }
    }
}
