import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// One entry of the Apps list: a section's header, or an app's row. It lies in the list of the
// Apps page's view, whose list model and select it hands on.
ReadyLoader {
    id: entry

    required property var model
    // The window finds a row to scroll to by this.
    readonly property string scrollID: entry.model.rowId
    readonly property InventoryListModel list: entry.ListView.view?.model as InventoryListModel ?? null

    width: entry.ListView.view?.width ?? 0
    ready: true
    view: entry.model.isHeader ? Qt.resolvedUrl("InventorySectionHeader.qml") : Qt.resolvedUrl("InventoryAppEntry.qml")
    properties: entry.model.isHeader ? {"list": entry.list, "section": entry.model}
                                     : {"entry": entry.model, "inventory": entry.ListView.view?.parent as InventoryView ?? null}
}
