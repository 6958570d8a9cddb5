import Quillmoss.Foundation
import Quillmoss.Backups
import QtQuick

// The Backups page over an empty store: the headline, the empty state and its setup panel, two
// apps' data chosen.
Rectangle {
    id: sheet

    required property QtObject page
    property QtObject searched: null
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
            totals: Component {
                BackupsTotals {
                    presenter: sheet.page.totals
                }
            }
            emptyState: Component {
                BackupsEmpty {
                    off: !sheet.page.setup.keepPrevious
                    setup: sheet.page.setup
                }
            }
        }
    }
}
