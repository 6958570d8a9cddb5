import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "Quit behavior": whether closing the window or Command-Q quits for good, and whether the app
// shows in the Dock. The switches write the model's settings; the shell reads them.
//   model   the QuillmossModel
Column {
    id: content

    property QtObject model: null

    spacing: 12

    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Quit completely when the window closes (⌘W)")
        isOn: content.model !== null && content.model.quitOnClose
        onToggled: value => content.model.quitOnClose = value
    }
    Toggle34 {
        width: parent.width
        label: qsTranslate("Quillmoss", "Quit completely on ⌘Q")
        isOn: content.model !== null && content.model.quitOnCommandQ
        onToggled: value => content.model.quitOnCommandQ = value
    }
    Toggle34 {
        objectName: "showInDock"
        width: parent.width
        label: qsTranslate("Quillmoss", "Show in Dock")
        info: qsTranslate("Quillmoss", "Off keeps Quillmoss in the menu bar only, even while its window is open.")
        isOn: content.model !== null && content.model.showInDock
        onToggled: value => content.model.showInDock = value
    }
}
