import Quillmoss.Foundation
import Quillmoss.Settings
import Quillmoss.Window
import QtQuick

// "Keyboard shortcuts": a row for each shortcut, then "Restore defaults".
//   content   the SettingsContentPresenter
Column {
    id: shortcuts

    property SettingsContentPresenter content: null

    spacing: 12

    Repeater {
        model: shortcuts.content !== null ? shortcuts.content.shortcutRows : null

        ShortcutRow {
            required property ShortcutRowPresenter modelData

            width: parent.width
            row: modelData
        }
    }
    Item {
        width: 1
        height: 8 - parent.spacing
    }
    QMButton {
        title: qsTranslate("Quillmoss", "Restore defaults")
        kind: "ghost"
        onClicked: shortcuts.content.restoreDefaultShortcuts()
    }
}
