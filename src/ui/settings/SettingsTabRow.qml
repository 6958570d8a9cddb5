import Quillmoss.Settings
import QtQuick

// The Settings window's tabs in a row, each `tabWidth` wide; a click on one selects its tab.
//   settings   the window's SettingsState
//   tabWidth   each tab's width
Row {
    id: tabs

    property SettingsState settings: null
    property real tabWidth

    spacing: 4

    Repeater {
        model: SettingsTabs.all

        SettingsTabButton {
            required property string modelData
            // The tab stands in the row, which holds what it reads.
            readonly property SettingsTabRow tabRow: parent as SettingsTabRow
            readonly property SettingsState settings: tabRow !== null ? tabRow.settings : null

            width: tabRow !== null ? tabRow.tabWidth : 0
            page: modelData
            selected: settings !== null && settings.tab === modelData
            onClicked: if (settings !== null) settings.selectTab(modelData)
        }
    }
}
