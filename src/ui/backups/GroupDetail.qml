import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick

// The open group's detail under its row: a note for a removed app with only data, every dated
// entry newest first with its contents when expanded, and the footer that deletes all of the
// app's backups.
// While it closes it shows what it held when its group closed.
//   presenter   the page's BackupsPagePresenter
//   groupId     its group
Column {
    id: detail

    required property BackupsPagePresenter presenter
    required property string groupId
    readonly property bool isOpen: presenter.openID === groupId
    readonly property bool isClosing: !isOpen && presenter.closingID === groupId
    readonly property bool busy: isOpen && presenter.openGroupBusy
    readonly property string note: isOpen ? presenter.detailNote : isClosing ? presenter.closingNote : ""

    Text {
        objectName: "detailNote"
        width: detail.width
        visible: detail.note !== ""
        height: visible ? implicitHeight + 8 : 0
        text: detail.note
        wrapMode: Text.Wrap
        color: AppPalette.inkSecondary
        font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
    }
    Repeater {
        model: detail.isOpen ? detail.presenter.entryRows : detail.isClosing ? detail.presenter.closingEntryRows : null

        delegate: Column {
            id: dated

            required property backupEntryLine row
            // The detail the repeater lays this entry in.
            readonly property GroupDetail owner: parent as GroupDetail

            objectName: "entry_" + row.id
            width: owner.width
            topPadding: 6
            bottomPadding: 6
            spacing: Metrics.spacingTight

            EntryRow {
                width: parent.width
                entry: dated.row
                busy: dated.owner.busy
                onToggled: dated.owner.presenter.toggleExpandedData(dated.row.id)
                onActed: {
                    if (dated.row.actionKind === "reinstall")
                        dated.owner.presenter.askReinstall(dated.row.id);
                    else
                        dated.owner.presenter.requestEntryRestore(dated.row.id);
                }
            }
            DataContents {
                x: 20
                width: parent.width - 20
                visible: dated.row.expanded && dated.row.hasContents
                lines: dated.row.contentLines
                leftOut: dated.row.leftOut
            }
        }
    }
    Item {
        width: detail.width
        height: deleteAll.implicitHeight + 8

        QMButton {
            id: deleteAll

            objectName: "deleteAll"
            y: 8
            anchors.right: parent.right
            kind: "ghost"
            title: qsTranslate("Quillmoss", "Delete all its backups…")
            enabled: !detail.busy
            onClicked: detail.presenter.askDeleteGroup(detail.groupId)
        }
    }
}
