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

    function isOn(id) {
        const tools = content.sources !== null ? content.sources.enabledTools : [];
        for (let i = 0; i < tools.length; ++i) {
            if (tools[i] === id)
                return true;
        }
        return false;
    }

    Repeater {
        model: content.sources !== null ? content.sources.toolRows : null

        Toggle34 {
            required property toolRow row
            // The switch stands in the block's column, whose presenter it asks.
            readonly property ToolSwitchesContent block: parent as ToolSwitchesContent

            width: parent.width
            label: row.name
            info: row.info
            isOn: block !== null && block.isOn(row.id)
            onToggled: value => block.sources.setToolOn(row.id, value)
        }
    }
    ToolEnableConfirmation {
        confirmation: content.sources !== null ? content.sources.confirmation : null
    }
}
