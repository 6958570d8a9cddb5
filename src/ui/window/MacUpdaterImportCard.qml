import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// Offers to bring over the apps and versions the other updater was told to leave alone.
//   count               how many choices can be brought over
//   answered(bringOver)  true for "Bring over", false for "No thanks"
CardFrame {
    property int count

    signal answered(bool bringOver)

    title: qsTranslate("Quillmoss", "Bring over your MacUpdater choices")
    text: qsTranslate("Quillmoss", "MacUpdater was told to leave %n apps or versions alone. Quillmoss can do the same.", "", count)
    wayOutTitle: qsTranslate("Quillmoss", "No thanks")
    wayForwardTitle: qsTranslate("Quillmoss", "Bring over")
    onWayOut: answered(false)
    onWayForward: answered(true)
}
