import Quillmoss.Foundation
import Quillmoss.Backups
import QtQuick

// The Backups page in the gallery over the sample store: installed apps with kept versions,
// data and a kept newer copy, an app that came back, a removed app with its kept icon and an
// app with only a data snapshot, Notekeeper open; below it the "Removed" tab with a search that
// matches nothing.
Rectangle {
    id: sheet

    required property QtObject page
    required property QtObject searched
    // The kept icons' pictures decode after the rows are made.
    property bool ready: false

    width: 1000
    height: column.implicitHeight + 48
    color: AppPalette.canvas

    Timer {
        interval: 500
        running: true
        onTriggered: sheet.ready = true
    }

    Column {
        id: column

        x: 24
        y: 24
        width: parent.width - 48
        spacing: Metrics.spacingPage

        BackupsPage {
            width: parent.width
            presenter: sheet.page
        }
        BackupsPage {
            width: parent.width
            presenter: sheet.searched
        }
    }
}
