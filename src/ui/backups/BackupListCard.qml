import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick

// The Backups page's card of groups: the tabs, the search and the selection over the line of a
// refused action, then the groups.
//   presenter   the page's BackupsPagePresenter
// The width is the page's.
Rectangle {
    id: card

    required property BackupsPagePresenter presenter

    objectName: "listCard"
    height: list.implicitHeight
    radius: Metrics.radiusCard
    color: AppPalette.surface
    border.width: 1
    border.color: AppPalette.border

    Column {
        id: list

        width: parent.width

        Item {
            width: parent.width
            height: 24 + 40 + 12

            BackupsHeaderRow {
                x: 24
                y: 24
                width: parent.width - 48
                height: 40
                presenter: card.presenter
            }
        }
        Text {
            objectName: "refusal"
            x: 24
            width: parent.width - 48
            visible: card.presenter.refusal !== ""
            height: visible ? implicitHeight + 8 : 0
            text: card.presenter.refusal
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppPalette.alert
            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
        }
        BackupGroupList {
            x: 12
            width: parent.width - 24
            bottomPadding: 12
            presenter: card.presenter
        }
    }
}
