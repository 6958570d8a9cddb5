import Quillmoss.Settings
import QtQuick

// "How much to do on its own": a radio for each level, the chosen one checked; a click chooses
// its level.
//   presenter   the SettingsWindowPresenter
Column {
    id: content

    property SettingsWindowPresenter presenter: null

    spacing: 12

    Repeater {
        model: content.presenter !== null ? content.presenter.autonomyRows : null

        Radio {
            required property autonomyRow row
            // The radio stands in the block's column, whose presenter it asks.
            readonly property SettingsWindowPresenter presenter: (parent as AutonomyContent)?.presenter ?? null

            width: parent.width
            label: row.label
            info: row.info
            checked: presenter !== null && presenter.autonomy === row.value
            onClicked: presenter.chooseAutonomy(row.value)
        }
    }
}
