import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// Asks once whether to share anonymous update results.
//   answered(share)  true for "Share anonymously", false for "No thanks"
CardFrame {
    signal answered(bool share)

    title: qsTranslate("Quillmoss", "Help Quillmoss cover more apps")
    text: qsTranslate("Quillmoss", "Share whether updates worked. Only the app’s ID, where its update came from and whether it passed the checks. Nothing about you or your Mac.")
    wayOutTitle: qsTranslate("Quillmoss", "No thanks")
    wayForwardTitle: qsTranslate("Quillmoss", "Share anonymously")
    onWayOut: answered(false)
    onWayForward: answered(true)
}
