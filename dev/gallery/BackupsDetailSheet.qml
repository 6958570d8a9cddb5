import Quillmoss.Foundation
import Quillmoss.Backups
import QtQuick

// The Backups page's group detail in the gallery over the sample store: Kitchen's returned-app
// card, Notekeeper open with every data backup's contents shown, and, below, Oldpaint open with
// its "Reinstall…".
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
            id: first

            width: parent.width
            presenter: sheet.page
            returnedRow: Component {
                ReturnedAppCard {
                    presenter: first.presenter
                    groupId: parent !== null && parent.groupId !== undefined ? parent.groupId : ""
                }
            }
        }
        BackupsPage {
            width: parent.width
            presenter: sheet.searched
        }
    }
}
