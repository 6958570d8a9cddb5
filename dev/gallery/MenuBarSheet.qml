import Quillmoss.Foundation
import QtQuick

// The menu bar sheet of the gallery: the tray panel over the sample Mac in seven states.
Rectangle {
    id: sheet

    required property QtObject upToDate
    required property QtObject checking
    required property QtObject failedChecks
    required property QtObject securityFix
    required property QtObject nineShown
    required property QtObject runningQueue
    required property QtObject paused
    // The icons are drawn off the main thread and a new appearance fades in: the picture waits.
    property bool ready: false
    readonly property bool dark: Appearance.dark

    width: grid.width + 64
    height: grid.height + 64
    color: AppPalette.surface
    onDarkChanged: {
        ready = false;
        settle.restart();
    }

    Timer {
        id: settle

        interval: 500
        running: true
        onTriggered: sheet.ready = true
    }

    Grid {
        id: grid

        x: 32
        y: 32
        columns: 4
        columnSpacing: 32
        rowSpacing: 32

        ShownPanel {
            caption: "up to date"
            presenter: sheet.upToDate
        }
        ShownPanel {
            caption: "checking"
            presenter: sheet.checking
        }
        ShownPanel {
            caption: "two checks failed"
            presenter: sheet.failedChecks
        }
        ShownPanel {
            caption: "a security fix"
            presenter: sheet.securityFix
        }
        ShownPanel {
            caption: "nine pending, all shown"
            presenter: sheet.nineShown
        }
        ShownPanel {
            caption: "a running queue"
            presenter: sheet.runningQueue
        }
        ShownPanel {
            caption: "paused, installs held"
            presenter: sheet.paused
        }
    }
}
