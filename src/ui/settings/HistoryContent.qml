import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "History": how long the list of past updates is kept, and the button that asks before
// clearing it, disabled while there is nothing to clear.
//   general   the GeneralSettingsPresenter
Column {
    id: content

    property GeneralSettingsPresenter general: null

    spacing: 12

    Text {
        text: qsTranslate("Quillmoss", "Keep for")
        color: AppPalette.inkSecondary
        font: Typography.font(Typography.ArchivoRegular, 12)
    }
    Segmented {
        objectName: "retention"
        width: parent.width
        options: retentions.options
        selection: content.general !== null ? content.general.retention : undefined
        onActivated: value => {
            if (content.general !== null)
                content.general.chooseRetention(value);
        }

        OptionList {
            id: retentions

            type: "HistoryRetention"
        }
    }
    QMButton {
        objectName: "clearHistory"
        title: qsTranslate("Quillmoss", "Clear History")
        kind: "compact"
        enabled: content.general !== null && content.general.canClearHistory
        onClicked: content.general.askClearHistory()
    }
}
