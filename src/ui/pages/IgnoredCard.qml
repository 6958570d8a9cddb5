import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Ignored page's card of the apps set aside: a box that selects every one of them, listed or
// not yet, over their rows. Its rows answer to the presenter and the column through it.
//   presenter   the page's IgnoredPagePresenter, started
//   column      the page's column, whose select(appId) a row's name runs
Rectangle {
    id: card

    required property IgnoredPagePresenter presenter
    required property IgnoredColumn column

    objectName: "ignoredCard"
    height: ignored.implicitHeight + 24
    radius: Metrics.radiusCard
    color: AppPalette.surface
    border.width: 1
    border.color: AppPalette.border

    Column {
        id: ignored

        x: 24
        y: 12
        width: parent.width - 48

        Item {
            width: parent.width
            height: header.height + 12

            Row {
                id: header

                x: 12
                width: parent.width - 24
                spacing: Metrics.spacingLarge

                RowCheckbox {
                    objectName: "selectAll"
                    anchors.verticalCenter: parent.verticalCenter
                    checked: card.presenter.allSelected
                    Accessible.name: qsTranslate("Quillmoss", "Select every app set aside")
                    onClicked: card.presenter.toggleAll()
                }
                SmallCapsLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    caption: qsTranslate("Quillmoss", "App")
                    color: AppPalette.inkSecondary
                }
            }
        }
        Rule {
            width: parent.width
        }
        Repeater {
            id: listed

            model: card.presenter.listedRows

            delegate: IgnoredEntry {}
        }
        PageSentinel {
            width: parent.width
            visible: card.presenter.hasMore
            onReach: card.presenter.showMore()
        }
    }
}
