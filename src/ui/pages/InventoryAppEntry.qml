import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// An app's entry in the Apps list: its row, with a hairline under it where the list says.
//   entry       the list's entry of the app: its presenter, appId and showsRule
//   inventory   the Apps page's view, whose select(appId) the row runs
Column {
    id: app

    required property var entry
    required property InventoryView inventory

    InventoryRow {
        width: app.width
        row: app.entry.presenter
        onSelect: app.inventory?.select(app.entry.appId)
    }
    Rule {
        width: app.width
        visible: app.entry.showsRule
    }
}
