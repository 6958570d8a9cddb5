import Quillmoss.Foundation
import QtQuick

// Two tray panels changing, drawn as a strip of frames (the inspector calls turn()): a check
// starts on the one that was up to date, so its height eases, its headline fades into
// "Checking…" and the progress fades in; the security fix is queued, so its row's button
// fades into "Waiting" and Stop.
StripSheet {
    id: sheet

    required property QtObject upToDate
    required property QtObject securityFix
    required property QtObject turns
    // The menu bar sheet's other panels, not drawn here.
    property QtObject checking
    property QtObject failedChecks
    property QtObject nineShown
    property QtObject runningQueue
    property QtObject paused
    // The icons are drawn off the main thread.
    property bool ready: false

    onTurnedChanged: turns.turn(turned)

    width: 32 + 342 + 32 + 342 + 32
    height: 640
    color: AppPalette.surface

    Timer {
        interval: 500
        running: true
        onTriggered: sheet.ready = true
    }
    Row {
        x: 32
        y: 32
        spacing: 32

        ShownPanel {
            caption: "a check starts"
            presenter: sheet.upToDate
        }
        ShownPanel {
            caption: "the update is queued"
            presenter: sheet.securityFix
        }
    }
}
