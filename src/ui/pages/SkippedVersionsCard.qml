import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The card of skipped versions: a caption and the reminder that the next release shows up as
// usual, then one row per app with a hairline between rows.
//   rows   a model of the skipped apps in display order, with the roles appId, name, bundleId,
//          iconPath, installedVersion and skippedText
//   count  how many rows show
//   select(appId), stopSkipping(appId)   once per click of a row's app or button
Rectangle {
    id: card

    property IgnoredAppListModel rows: null
    readonly property alias count: entries.count

    signal select(string appId)
    signal stopSkipping(string appId)

    implicitWidth: 700
    implicitHeight: column.implicitHeight + 24
    radius: Metrics.radiusCard
    color: AppPalette.surface
    border.width: 1
    border.color: AppPalette.border

    Column {
        id: column

        x: 24
        y: 12
        width: parent.width - 48

        Item {
            width: parent.width
            height: Math.max(caption.implicitHeight, reminder.implicitHeight) + 12

            SmallCapsLabel {
                id: caption

                x: 12
                caption: qsTranslate("Quillmoss", "Skipped versions")
                color: AppPalette.inkSecondary
            }
            Text {
                id: reminder

                anchors.right: parent.right
                anchors.rightMargin: 12
                text: qsTranslate("Quillmoss", "The next release shows up as usual")
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            }
        }
        Rule {
            width: parent.width
        }
        Repeater {
            id: entries

            model: card.rows

            delegate: Column {
                id: entry

                required property int index
                required property string appId
                required property string name
                required property string bundleId
                required property string iconPath
                required property string installedVersion
                required property string skippedText
                // The card's column of rows is its parent, the card that column's.
                readonly property SkippedVersionsCard card: parent?.parent as SkippedVersionsCard

                width: parent?.width ?? 0

                // A hairline between each row and the one before it.
                Rule {
                    width: parent.width
                    visible: entry.index > 0
                }
                SkippedRow {
                    width: parent.width
                    name: entry.name
                    bundleId: entry.bundleId
                    iconPath: entry.iconPath
                    installedVersion: entry.installedVersion
                    skippedText: entry.skippedText
                    onSelect: entry.card?.select(entry.appId)
                    onRestore: entry.card?.stopSkipping(entry.appId)
                }
            }
        }
    }
}
