import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "Apps view": which categories the Apps page lists.
//   settings   the window's SettingsState
Column {
    id: content

    property SettingsState settings: null

    spacing: 12

    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Updates available")
        isOn: content.settings !== null && content.settings.showInventoryBehind
        onToggled: value => content.settings.showInventoryBehind = value
    }
    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Can’t update yet")
        isOn: content.settings !== null && content.settings.showInventoryManual
        onToggled: value => content.settings.showInventoryManual = value
    }
    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Up to date")
        isOn: content.settings !== null && content.settings.showInventoryUpToDate
        onToggled: value => content.settings.showInventoryUpToDate = value
    }
    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Updates itself")
        isOn: content.settings !== null && content.settings.showInventorySelfUpdating
        onToggled: value => content.settings.showInventorySelfUpdating = value
    }
}
