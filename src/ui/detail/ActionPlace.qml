import Quillmoss.Foundation
import Quillmoss.Pages
import Quillmoss.Detail
import QtQuick

// One place of the detail sheet's action bar, whose actions it reads: the action's button, or
// the update's progress where the action is the running job.
//   row       the place's action, read whole: `enabled` is one of its fields, which the place
//             itself must not take
Item {
    id: place

    required property detailAction row
    readonly property DetailActionsPresenter actions: (parent as ActionBar)?.actions ?? null
    readonly property bool isJob: row.action === "job"

    implicitWidth: isJob ? jobStatus.implicitWidth : button.implicitWidth
    implicitHeight: isJob ? jobStatus.implicitHeight : button.implicitHeight

    RowUpdateStatus {
        id: jobStatus

        objectName: "jobStatus"
        visible: place.isJob
        progress: place.actions !== null ? place.actions.progress : null

        Binding on job {
            when: place.actions !== null
            value: place.actions.job
        }
    }
    QMButton {
        id: button

        objectName: "action_" + place.row.action
        visible: !place.isJob
        title: place.row.title
        // The running job has no button kind; its hidden button needs one all the same.
        kind: place.isJob ? "ghost" : place.row.kind
        leadingIcon: place.row.leadingSymbol
        enabled: place.row.enabled
        onClicked: place.actions.act(place.row.action)

        HoverTip {
            enabled: place.row.tip !== ""
            text: place.row.tip
        }
    }
}
