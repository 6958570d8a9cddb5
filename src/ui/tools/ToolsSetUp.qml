import Quillmoss.Foundation
import Quillmoss.Pages
import Quillmoss.Tools
import QtQuick

// The Tools page while no manager is on: what it can check, and a button that asks to turn on
// each manager.
//   presenter   the page's ToolsPagePresenter
// The width is the page's.
Column {
    id: setUp

    required property ToolsPagePresenter presenter

    spacing: Metrics.spacingLarge

    EmptyState {
        objectName: "setUp"
        width: parent.width
        // The buttons take back part of the room under its text.
        height: implicitHeight - 24
        glyph: "tools"
        title: qsTranslate("Quillmoss", "Keep your tools current too.")
        body: qsTranslate("Quillmoss", "Quillmoss can check Homebrew formulae and command-line casks, and global npm packages. It shows what's behind and never updates them on its own.")
    }
    ToolTurnOnRow {
        anchors.horizontalCenter: parent.horizontalCenter
        presenter: setUp.presenter
    }
}
