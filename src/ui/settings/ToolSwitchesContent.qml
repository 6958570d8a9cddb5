// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import Quillmoss.Settings
import Quillmoss.Tools
import QtQuick

// "Command-line tools": one switch per tool manager; on asks first, off acts at once.
//   sources   the SourceSettingsPresenter
Column {
    id: content

    property QtObject sources: null

    spacing: 12

    Repeater {
        model: content.sources !== null ? content.sources.toolRows : []

        Toggle34 {
            required property var modelData

            width: content.width
            label: modelData.name
            info: modelData.info
            isOn: content.sources.enabledTools.indexOf(modelData.id) >= 0
            onToggled: value => content.sources.setToolOn(modelData.id, value)
        }
    }
    ToolEnableConfirmation {
        confirmation: content.sources !== null ? content.sources.confirmation : null
    }
}
