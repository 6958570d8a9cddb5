import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// Says that macOS blocked an update for want of the App Management permission.
//   openSetup()  "Open settings" was clicked
//   dismiss()    "Dismiss" was clicked
CardFrame {
    signal openSetup
    signal dismiss

    title: qsTranslate("Quillmoss", "Update permission needed")
    text: qsTranslate("Quillmoss", "macOS blocked this update. Turn on Quillmoss in Privacy & Security → App Management, then try again.")
    wrapsText: false
    wayOutTitle: qsTranslate("Quillmoss", "Dismiss")
    wayForwardTitle: qsTranslate("Quillmoss", "Open settings")
    onWayOut: dismiss()
    onWayForward: openSetup()
}
