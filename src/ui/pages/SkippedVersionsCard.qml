// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import QtQuick

// The card of skipped versions: a caption and the reminder that the next release shows up as
// usual, then one row per app with a hairline between rows.
//   rows   skipped rows in display order (see SkippedRow)
//   select(appId), stopSkipping(appId)   once per click of a row's app or button
Rectangle {
    id: card

    property var rows: []

    signal select(string appId)
    signal stopSkipping(string appId)

    implicitWidth: 700
    implicitHeight: column.implicitHeight + 24
    radius: 18
    color: Palette.surface
    border.width: 1
    border.color: Palette.border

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
                color: Palette.inkSecondary
            }
            Text {
                id: reminder

                anchors.right: parent.right
                anchors.rightMargin: 12
                text: qsTranslate("Quillmoss", "The next release shows up as usual")
                color: Palette.inkSecondary
                font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
            }
        }
        Rule {
            width: parent.width
        }
        Repeater {
            model: card.rows

            delegate: Column {
                required property var modelData
                required property int index

                width: column.width

                SkippedRow {
                    width: parent.width
                    row: modelData
                    onSelect: card.select(modelData.appId)
                    onRestore: card.stopSkipping(modelData.appId)
                }
                Rule {
                    width: parent.width
                    visible: index < card.rows.length - 1
                }
            }
        }
    }
}
