import Quillmoss.Foundation
import QtQuick

// The open group's detail under its row: a note for a removed app with only data, every dated
// entry newest first with its contents when expanded, and the footer that deletes all of the
// app's backups.
// While it closes it shows what it held when its group closed.
//   presenter   the page's BackupsPagePresenter; empty without it
//   groupId     its group
Column {
    id: detail

    property QtObject presenter: null
    property string groupId
    readonly property bool isOpen: presenter !== null && presenter.openID === groupId
    readonly property bool isClosing: !isOpen && presenter !== null && presenter.closingID === groupId
    readonly property QtObject entries: isOpen ? presenter.entryRows : isClosing ? presenter.closingEntryRows : null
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
        model: detail.entries

        delegate: Column {
            id: dated

            required property string rowId
            required property var row

            objectName: "entry_" + dated.rowId
            width: detail.width
            topPadding: 6
            bottomPadding: 6
            spacing: Metrics.spacingTight

            EntryRow {
                width: parent.width
                entry: dated.row
                busy: detail.busy
                onToggled: detail.presenter.toggleExpandedData(dated.rowId)
                onActed: {
                    if (dated.row.actionKind === "reinstall")
                        detail.presenter.askReinstall(dated.rowId);
                    else
                        detail.presenter.requestEntryRestore(dated.rowId);
                }
            }
            DataContents {
                x: 20
                width: parent.width - 20
                visible: dated.row.expanded === true && dated.row.contents !== null
                         && dated.row.contents !== undefined
                contents: visible ? dated.row.contents : ({})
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
