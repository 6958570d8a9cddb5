import Quillmoss.Settings
import QtQuick

// "Appearance": light, dark or the system's, then the colour theme.
//   content   the SettingsContentPresenter
Column {
    id: appearance

    property SettingsContentPresenter content: null

    spacing: 12

    Segmented {
        width: parent.width
        options: appearances.options
        selection: appearance.content !== null ? appearance.content.appearance : undefined
        onActivated: value => appearance.content.chooseAppearance(value)

        OptionList {
            id: appearances

            type: "Appearance"
        }
    }
    ThemePicker {}
}
