import Quillmoss.Foundation
import Quillmoss.App
import QtQuick

// The self-update sheet of the gallery: the program's own update window in each of its states,
// as the inspector's checks of the sample Mac's own feed leave them.
Rectangle {
    id: sheet

    // SelfUpdateWindow objects, one per state.
    property var windows: []

    width: 508
    height: column.implicitHeight + 48
    color: AppPalette.surface

    Column {
        id: column

        x: 24
        y: 24
        spacing: 16

        Repeater {
            model: sheet.windows

            SelfUpdateView {
                required property var modelData

                width: 460
                height: implicitHeight
                updateWindow: modelData
            }
        }
    }
}
