import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "Check for updates": how often, and when the last check ended.
//   updates   the UpdateSettingsPresenter
Column {
    id: content

    property UpdateSettingsPresenter updates: null

    spacing: 12

    Segmented {
        width: parent.width
        options: intervals.options
        selection: content.updates !== null ? content.updates.scanInterval : ""
        onActivated: value => content.updates.chooseScanInterval(value)

        OptionList {
            id: intervals

            type: "ScanInterval"
        }
    }
    Text {
        text: content.updates !== null ? content.updates.lastCheckedText : ""
        color: AppPalette.inkSecondary
        font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
    }
}
