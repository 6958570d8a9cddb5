import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// The General tab's move, history, startup, sharing, permission and quitting blocks and the
// Sources tab's ignored apps over the sample Mac, in the states the views were given, three
// to a row.
Rectangle {
    id: sheet

    required property var views

    width: grid.implicitWidth + 48
    height: grid.implicitHeight + 48
    color: AppPalette.canvas

    Grid {
        id: grid

        x: 24
        y: 24
        columns: 3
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
