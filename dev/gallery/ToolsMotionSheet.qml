import Quillmoss.Foundation
import Quillmoss.Tools
import Quillmoss.Window
import QtQuick

// The Tools page when npm is turned off, drawn as a strip of frames (the inspector calls
// turn()): npm's card fades where it stands while the cards after it move up. Only the cards
// are in the frame.
StripSheet {
    id: sheet

    required property ToolsPagePresenter presenter
    required property QtObject turns
    property bool ready: false

    onTurnedChanged: turns.turn(turned)

    width: 1040
    height: 600
    clip: true

    ToolsPage {
        x: 24
        // Above the sheet's top edge: the headline, the broken-tool notice and the search.
        y: -300
        width: sheet.width - 48
        presenter: sheet.presenter
        checkControl: RescanControl {}
    }
    Timer {
        interval: 800
        running: true
        onTriggered: sheet.ready = true
    }
}
