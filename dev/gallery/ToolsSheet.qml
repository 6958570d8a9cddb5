import Quillmoss.Foundation
import Quillmoss.Tools
import Quillmoss.Window
import QtQuick

// The Tools page in the gallery over the stand-in managers after one check: a broken tool, a
// queued Homebrew row, a failed npm row with its command and a ticked one, pnpm collapsed and
// uv being checked. Ready once the cards have dropped in.
Rectangle {
    id: sheet

    required property ToolsPagePresenter presenter
    property bool ready: false

    width: 1040
    // The window is sized before the cards drop in, so the sheet keeps room for all of them.
    height: 1240
    color: AppPalette.canvas

    ToolsPage {
        id: page

        x: 24
        y: 24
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
