import Quillmoss.Backups
import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// What the Backups page shows when the store keeps nothing for any app: the empty-page art with
// the drive, whether backups are off or nothing was kept yet and what happens next, and the
// setup panel.
//   off           earlier versions are not kept
//   setup         the page's BackupSetupPresenter for the panel
//   reviewSheet   handed to the panel: the review of every app's data, or none
Item {
    id: empty

    property bool off: false
    required property BackupSetupPresenter setup
    property Component reviewSheet: null

    implicitHeight: column.implicitHeight + 48

    Column {
        id: column

        y: 24
        width: empty.width
        spacing: Metrics.spacingMedium

        EmptyArt {
            objectName: "emptyArt"
            anchors.horizontalCenter: parent.horizontalCenter
            shown: true
            glyph: "backups"
            Accessible.ignored: true
        }
        Text {
            objectName: "emptyTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, empty.width)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.off ? qsTranslate("Quillmoss", "Backups are off") : qsTranslate("Quillmoss", "Nothing kept yet")
            color: AppPalette.ink
            font: Typography.font(Typography.ArchivoMedium, Metrics.titleMedium, Font.Normal, -0.3)
        }
        Text {
            objectName: "emptyExplanation"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(400, empty.width)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.off
                  ? qsTranslate("Quillmoss", "Turn on earlier versions and Quillmoss keeps each app as it was before an update, so you can go back.")
                  : qsTranslate("Quillmoss", "The next time Quillmoss updates an app, the version before it lands here, so you can always go back.")
            color: AppPalette.inkBody
            font: Typography.font(Typography.ArchivoRegular, Metrics.textEmphasis)
        }
        // 12 more above the panel than the column's spacing.
        Item {
            width: empty.width
            height: panel.height + 12

            BackupSetup {
                id: panel

                objectName: "backupSetup"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 12
                width: Math.min(520, empty.width)
                height: implicitHeight
                presenter: empty.setup
                reviewSheet: empty.reviewSheet
            }
        }
    }
}
