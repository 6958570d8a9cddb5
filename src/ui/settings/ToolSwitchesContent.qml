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
        model: content.sources !== null ? content.sources.toolRows : null

        Toggle34 {
            // The tool's fields: `id` is one, which a delegate cannot declare.
            readonly property var tool: model

            width: content.width
            label: tool.name
            info: tool.info
            isOn: content.sources.enabledTools.indexOf(tool.id) >= 0
            onToggled: value => content.sources.setToolOn(tool.id, value)
        }
    }
    ToolEnableConfirmation {
        confirmation: content.sources !== null ? content.sources.confirmation : null
    }
}
