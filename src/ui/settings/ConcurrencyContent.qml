import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "Updates at once": how many install side by side, and what this Mac's memory says to that.
//   updates    the UpdateSettingsPresenter
//   settings   the window's SettingsState
Column {
    id: content

    property UpdateSettingsPresenter updates: null
    property SettingsState settings: null

    spacing: 12

    Segmented {
        width: parent.width
        options: widths.options
        selection: content.settings !== null ? content.settings.concurrentUpdates : ""
        onActivated: value => content.settings.concurrentUpdates = value

        OptionList {
            id: widths

            type: "ConcurrentUpdates"
        }
    }
    Text {
        width: parent.width
        wrapMode: Text.Wrap
        text: content.updates !== null ? content.updates.memoryNote : ""
        color: content.updates !== null && content.updates.memoryWarns ? AppPalette.alert : AppPalette.inkSecondary
        font: Typography.font(Typography.ArchivoRegular, 12)
    }
}
