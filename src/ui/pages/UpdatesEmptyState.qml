import Quillmoss.Pages
import QtQuick

// What the Updates page shows in place of its table: centred in the page's height, or at the
// top while the first scan runs.
//   column   the page's column, whose presenter it reads
Item {
    id: slot

    required property UpdatesColumn column
    readonly property bool centred: slot.column.presenter.contentKey !== "firstScan"

    height: centred ? Math.max(460, empty.implicitHeight + 24) : empty.implicitHeight

    EmptyState {
        id: empty

        width: slot.width
        y: slot.centred ? 24 + Math.max(0, (slot.height - 24 - implicitHeight) / 2) : 0
        title: slot.column.presenter.emptyTitle
        body: slot.column.presenter.emptyBody
        glyph: slot.column.presenter.emptyGlyph
        actionTitle: slot.column.presenter.emptyActionTitle
        tick: slot.column.presenter.emptyTick
        onActivated: slot.column.presenter.emptyAction()
    }
}
