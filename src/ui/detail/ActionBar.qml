import Quillmoss.Foundation
import Quillmoss.Detail
import QtQuick

// The detail sheet's action bar: a place for each action, wrapping onto further lines when
// narrow. Its places read the actions from it.
WrappingRow {
    id: bar

    property DetailActionsPresenter actions: null

    objectName: "actionBar"
    spacing: Metrics.spacingSection
    lineSpacing: 12

    Repeater {
        model: bar.actions !== null ? bar.actions.actionBar : null
        delegate: ActionPlace {}
    }
}
