import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// The Settings window over the sample Mac: each tab, a search for "dark", and a search that
// matches nothing, four to a row.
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
        columns: 4
        spacing: 24

        Repeater {
            model: sheet.views

            SettingsView {
                required property var modelData

                presenter: modelData.presenter
                content: modelData.content
                shortcuts: modelData.shortcuts
                feedbackForm: Qt.resolvedUrl("SettingsFeedbackForm.qml")
                feedbackProperties: ({
                        "context": modelData.context
                    })
            }
        }
    }
}
