import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick

// A card for each app that came back with data, its content the host's; without that content
// no card shows.
//   presenter     the page's BackupsPagePresenter
//   returnedRow   the content of one card, made with `groupId` set
Column {
    id: cards

    required property BackupsPagePresenter presenter
    required property Component returnedRow

    spacing: Metrics.spacingLarge
    // Takes no room in the page while it holds no card.
    visible: cardRepeater.count > 0

    Repeater {
        id: cardRepeater

        model: cards.returnedRow !== null ? cards.presenter.returnedIDs : []

        delegate: Rectangle {
            id: card

            required property string modelData
            // The column the repeater lays this card in.
            readonly property ReturnedCards owner: parent as ReturnedCards

            objectName: "returnedCard"
            width: owner.width
            height: returned.height + 24
            radius: Metrics.radiusCard
            color: AppPalette.accentWash
            border.width: 1
            border.color: AppPalette.border

            Loader {
                id: returned

                property string groupId: card.modelData

                x: 16
                y: 12
                width: parent.width - 32
                sourceComponent: card.owner.returnedRow
            }
        }
    }
}
