import Quillmoss.Foundation
import Quillmoss.Backups
import QtQuick

// The Backups page selecting over the sample store, with its storage totals and "Back up all
// now": two installed apps and a removed one selected, so the bar shows every bulk control;
// below it a visit selecting under a search that hides its selection.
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
            totals: Component {
                BackupsTotals {
                    presenter: sheet.page.totals
                }
            }
        }
        BackupsPage {
            width: parent.width
            presenter: sheet.searched
            totals: Component {
                BackupsTotals {
                    presenter: sheet.searched.totals
                }
            }
        }
    }
}
