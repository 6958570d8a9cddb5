import Quillmoss.Foundation
import Quillmoss.Pages
import Quillmoss.Tools
import QtQuick

// The Tools page while a manager is on: the broken-tools notice, the search field, a card per
// manager that is on, what shows when the query matches nothing, and the managers that are off.
//   presenter   the page's ToolsPagePresenter
// The width is the page's.
Column {
    id: managers

    required property ToolsPagePresenter presenter

    spacing: Metrics.spacingLarge

    DropInTransition {
        width: parent.width
        shown: managers.presenter.showsBrokenNotice

        BrokenToolsNotice {
            width: managers.width
            notice: managers.presenter.notice
        }
    }
    SearchField {
        objectName: "toolSearch"
        width: parent.width
        prompt: managers.presenter.searchPrompt
        onTextChanged: managers.presenter.query = text
    }
    // The room below eases to the list's new height.
    Item {
        width: parent.width
        height: cards.contentHeight

        Behavior on height {
            SpringMotion {
                response: 0.28
                reducedSeconds: 0.2
            }
        }

        ToolCardList {
            id: cards

            width: parent.width
            presenter: managers.presenter
            delegate: ToolCardEntry {}
        }
    }
    EmptyState {
        objectName: "noMatch"
        width: parent.width
        visible: managers.presenter.showsNoMatch
        glyph: "search"
        title: managers.presenter.noMatchTitle
        body: qsTranslate("Quillmoss", "Only tools with an update waiting are listed here.")
    }
    ToolsFooter {
        presenter: managers.presenter
    }
}
