import Quillmoss.Foundation
import Quillmoss.Settings
import Quillmoss.Tools
import QtQuick

// "Command-line tools": one switch per tool manager; on asks first, off acts at once.
//   sources   the SourceSettingsPresenter
Column {
    id: content

    property SourceSettingsPresenter sources: null

    spacing: 12

    Repeater {
        model: content.sources !== null ? content.sources.toolRows : null

        Toggle34 {
            required property toolRow row

            width: content.width
            label: row.name
            info: row.info
            isOn: content.sources.enabledTools.indexOf(row.id) >= 0
            onToggled: value => content.sources.setToolOn(row.id, value)
        }
    }
    ToolEnableConfirmation {
        confirmation: content.sources !== null ? content.sources.confirmation : null
    }
}
