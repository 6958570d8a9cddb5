import Quillmoss.Pages
import QtQuick

// What the Updates page shows in place of its table: centred in the page's height, or at the
// top while the first scan runs.
//   presenter   the page's UpdatesPagePresenter, started
Item {
    id: slot

    required property UpdatesPagePresenter presenter
    readonly property bool centred: presenter.contentKey !== "firstScan"

    height: centred ? Math.max(460, empty.implicitHeight + 24) : empty.implicitHeight

    EmptyState {
        id: empty

        width: slot.width
        y: slot.centred ? 24 + Math.max(0, (slot.height - 24 - implicitHeight) / 2) : 0
        title: slot.presenter.emptyTitle
        body: slot.presenter.emptyBody
        glyph: slot.presenter.emptyGlyph
        actionTitle: slot.presenter.emptyActionTitle
        tick: slot.presenter.emptyTick
        onActivated: slot.presenter.emptyAction()
    }
}
