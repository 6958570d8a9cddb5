import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The button that ends an empty state which has an action; it fades in with the state.
//   state   the EmptyState it ends
Item {
    id: action

    required property EmptyState state

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight + 4

    QMButton {
        id: button

        y: 4
        kind: "secondary"
        title: action.state.actionTitle
        icon.name: "arrow.right"
        opacity: action.state.shown ? 1 : 0
        onClicked: action.state.activated()

        EmptyStateEntrance on opacity {}
    }
}
