import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// One app of the Apps page's list: its selection box, the app with its tags and source, a mark
// when an earlier version can come back, the installed version, what the app is doing or what
// can be done, and a chevron. A click opens the app; the box, the cancel button and "Ask for
// support ›" answer only their own clicks. The context menu switches automatic updates and
// reports a problem.
//   row           the InventoryRowPresenter of the app
//   statusWidth   the status column shared by every row
//   select()      the app was chosen
Item {
    id: inventoryRow

    property InventoryRowPresenter row: null
    property real statusWidth: InventoryColumns.statusWidth
    readonly property bool hovering: hover.hovered
    readonly property bool checkboxShown: row !== null
                                          && (hovering || row.isSelected || row.selectionActive
                                              || ((body.item as InventoryRowBody)?.checkboxFocused ?? false))

    signal select

    implicitWidth: 760
    implicitHeight: body.item !== null ? (body.item as Item).implicitHeight : 54

    // One element for assistive tools, read as the row reads (an app behind reads its two
    // versions as one change); the box, the row's button and the cell's controls stay inside it.
    Accessible.role: Accessible.ListItem
    Accessible.name: row === null ? ""
                                  : RowSpeech.spoken([row.displayName, row.statusKey === "behind"
                                                                       ? RowSpeech.versionChange(row.installedVersion,
                                                                                                 row.offeredVersion)
                                                                       : row.installedVersion,
                                                      (body.item as InventoryRowBody)?.spokenStatus ?? ""])
    Accessible.description: row === null ? ""
                                         : RowSpeech.spoken([row.statusKey === "failed" ? row.failureMessage : "",
                                                             row.canRollBack ? qsTranslate("Quillmoss",
                                                                                           "Rollback available") : ""])
    Accessible.selectable: row !== null
    Accessible.selected: row?.isSelected ?? false

    HoverHandler {
        id: hover
    }
    // Nothing to show until the list hands the row its app.
    ReadyLoader {
        id: body

        anchors.fill: parent
        ready: inventoryRow.row !== null
        view: Qt.resolvedUrl("InventoryRowBody.qml")
        properties: ({"host": inventoryRow})
    }
}
