import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick

// The groups the tab and the search leave, each row with its detail springing open under it, or
// the line that none match.
//   presenter   the page's BackupsPagePresenter
Column {
    id: list

    required property BackupsPagePresenter presenter

    Text {
        objectName: "noMatch"
        x: 12
        width: parent.width - 24
        // The repeater's count, so the rows are made once per change. Hidden, it takes no room
        // in the column; a height bound to its own implicit height would loop, as the wrapped
        // text lays itself out again at each height.
        visible: rowRepeater.count === 0
        topPadding: 24
        bottomPadding: 24
        text: list.presenter.noMatchText
        wrapMode: Text.Wrap
        color: AppPalette.inkSecondary
        font: Typography.font(Typography.ArchivoRegular, Metrics.textLarge)
    }
    Repeater {
        id: rowRepeater

        model: list.presenter.rows

        delegate: Column {
            id: group

            required property backupGroupLine row
            // The list the repeater lays this group in.
            readonly property BackupGroupList owner: parent as BackupGroupList

            width: owner.width

            Rule {
                weight: 1
                visible: group.row.rule
            }
            BackupGroupRow {
                objectName: "groupRow_" + group.row.id
                width: parent.width
                row: group.row
                tileColor: group.row.installed ? AppPalette.control : group.owner.presenter.greyed(AppPalette.control)
                onClicked: group.owner.presenter.rowTapped(group.row.id)
                onSelectionToggled: group.owner.presenter.toggleSelected(group.row.id)
            }
            // Opens and closes on the page's spring, the detail kept while it closes.
            SpringReveal {
                id: detailReveal

                objectName: "groupDetailReveal"
                x: 24
                width: parent.width - 48
                open: group.row.open

                // A group's row keeps its id for as long as the group is listed.
                Loader {
                    id: detail

                    objectName: "groupDetail"
                    width: parent.width
                    active: detailReveal.open || detailReveal.visible
                    height: item !== null ? (item as Item).implicitHeight + 12 : 0
                    Component.onCompleted: detail.setSource("GroupDetail.qml", {"presenter": group.owner.presenter, "groupId": group.row.id})
                }
            }
        }
    }
}
