import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "Quit behavior": whether closing the window or Command-Q quits for good, and whether the app
// shows in the Dock. The switches write the model's settings; the shell reads them.
//   general   the GeneralSettingsPresenter, whose model holds the switches
Column {
    id: content

    property GeneralSettingsPresenter general: null

    spacing: 12

    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Quit completely when the window closes (⌘W)")
        isOn: content.general !== null && content.general.model.quitOnClose
        onToggled: value => content.general.model.quitOnClose = value
    }
    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Quit completely on ⌘Q")
        isOn: content.general !== null && content.general.model.quitOnCommandQ
        onToggled: value => content.general.model.quitOnCommandQ = value
    }
    Toggle34 {
        objectName: "showInDock"
        width: parent.width
        label: qsTranslate("Quillmoss", "Show in Dock")
        info: qsTranslate("Quillmoss", "Off keeps Quillmoss in the menu bar only, even while its window is open.")
        isOn: content.general !== null && content.general.model.showInDock
        onToggled: value => content.general.model.showInDock = value
    }
}
