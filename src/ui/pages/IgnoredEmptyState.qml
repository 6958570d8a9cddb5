import Quillmoss.Pages
import QtQuick

// What the Ignored page shows while no app is set aside: centred in the page's height.
//   presenter   the page's IgnoredPagePresenter, started
//   column      the page's column, whose goToApps() the action runs
Item {
    id: slot

    required property IgnoredPagePresenter presenter
    required property IgnoredColumn column

    height: Math.max(460, empty.implicitHeight + 32)

    EmptyState {
        id: empty

        objectName: "emptyState"
        width: parent.width
        y: 32 + Math.max(0, (parent.height - 32 - implicitHeight) / 2)
        title: slot.presenter.emptyTitle
        body: slot.presenter.emptyBody
        glyph: "ignored"
        actionTitle: slot.presenter.emptyActionTitle
        onActivated: slot.column.goToApps()
    }
}
