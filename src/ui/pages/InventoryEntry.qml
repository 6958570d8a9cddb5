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
    // Known only once the list has taken the entry in, after the entry is made: handed on by the
    // bindings below rather than as first properties. The view is the list's parent, whose type
    // names this one and so is not named here.
    readonly property Item inventory: entry.ListView.view?.parent ?? null
    readonly property InventoryListModel list: entry.ListView.view?.model as InventoryListModel ?? null

    width: entry.ListView.view?.width ?? 0
    ready: true
    view: entry.model.isHeader ? Qt.resolvedUrl("InventorySectionHeader.qml") : Qt.resolvedUrl("InventoryAppEntry.qml")
    properties: entry.model.isHeader ? {"section": entry.model} : {"entry": entry.model, "inventory": null}

    Binding {
        target: entry.item
        when: entry.item !== null && entry.model.isHeader
        property: "list"
        value: entry.list
    }
    Binding {
        target: entry.item
        when: entry.item !== null && !entry.model.isHeader
        property: "inventory"
        value: entry.inventory
    }
}
