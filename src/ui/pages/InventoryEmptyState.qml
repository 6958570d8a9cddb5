import Quillmoss.Pages
import QtQuick

// Why the Apps list has no rows, in their place.
//   list   the InventoryListModel
EmptyState {
    id: empty

    required property InventoryListModel list

    title: empty.list.emptyTitle
    body: empty.list.emptyBody
    glyph: "search"
    actionTitle: empty.list.emptyActionTitle
    onActivated: empty.list.chooseCategories()
}
