import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// The Settings window over the sample Mac: the Updates tab with the manual-app picker open, the
// Sources tab, the Backups block on a drive that is not connected, and the same while the store
// moves there, four to a row.
Rectangle {
    id: sheet

    required property var views

    width: grid.implicitWidth + 48
    // Room below for the picker, which opens under its button near the window's bottom.
    height: grid.implicitHeight + 48 + 320
    color: AppPalette.canvas

    Grid {
        id: grid

        x: 24
        y: 24
        columns: 4
        spacing: 24

        Repeater {
            model: sheet.views

            SettingsView {
                required property var modelData

                presenter: modelData.presenter
                content: modelData.content
                shortcuts: modelData.shortcuts
            }
        }
    }
}
