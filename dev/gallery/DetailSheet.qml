import Quillmoss.Foundation
import Quillmoss.Detail
import QtQuick

// The detail sheet in the gallery over a record of the sample Mac, on the window's dimmed ground.
Rectangle {
    id: sheet

    required property QtObject presenter
    property QtObject actions: null
    // Drawn once the data folders are in and the lower block shows its state.
    readonly property bool ready: actions === null
                                  || (actions.showsDataSwitch && (actions.confirmingRollback || actions.dataRefusal !== ""))

    width: view.width + 80
    height: view.height + 80
    color: AppPalette.controlStrong

    AppDetailView {
        id: view

        x: 40
        y: 40
        presenter: sheet.presenter
        actions: sheet.actions
    }
}
