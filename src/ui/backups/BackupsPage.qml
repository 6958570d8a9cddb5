import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Backups page: the headline with room for the storage totals, a card per app that came
// back with data, the notice of a missing drive, the notice that backups are off, then the card
// of groups under their tabs and search (or the empty state). Every rule is the presenter's;
// this lays them out.
//   presenter      the page's BackupsPagePresenter, made for this view; the page is empty without it
//   totals         the header's trailing block, made with the presenter
//   returnedRow    the content of one returned app's card, made with `groupId` set
//   emptyState     shown instead of the list when the store keeps nothing
// The width is the host's; the height is its own.
Item {
    id: page

    property QtObject presenter: null
    property Component totals: null
    property Component returnedRow: null
    property Component emptyState: null
    // Told once, whether the presenter is there when the page is made or comes after.
    property bool appeared: false

    implicitHeight: body.height

    function appear() {
        if (presenter === null || appeared)
            return;
        appeared = true;
        presenter.pageAppeared();
    }
    Component.onCompleted: appear()
    onPresenterChanged: appear()

    Loader {
        id: body

        width: page.width
        active: page.presenter !== null
        sourceComponent: column
    }

    Component {
        id: column

        Column {
            spacing: Metrics.spacingLarge

            Item {
                objectName: "backupsHeader"
                width: page.width
                height: Math.max(hero.implicitHeight, trailing.height)

                Hero {
                    id: hero

                    availableWidth: page.width - trailing.width - 48
                    lead: page.presenter.lead
                    scribbled: page.presenter.scribbled
                }
                Loader {
                    id: trailing

                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    sourceComponent: page.totals
                }
            }
            Repeater {
                // The card's content is the host's; without it no card shows.
                model: page.returnedRow !== null ? page.presenter.returnedIDs : []

                delegate: Rectangle {
                    required property string modelData

                    objectName: "returnedCard"
                    width: page.width
                    height: returned.height + 24
                    radius: Metrics.radiusCard
                    color: AppPalette.accentWash
                    border.width: 1
                    border.color: AppPalette.border

                    Loader {
                        id: returned

                        property string groupId: parent.modelData

                        x: 16
                        y: 12
                        width: parent.width - 32
                        sourceComponent: page.returnedRow
                    }
                }
            }
            Rectangle {
                objectName: "driveNotice"
                width: page.width
                visible: page.presenter.showsDriveNotice
                height: visible ? driveText.implicitHeight + 24 : 0
                radius: Metrics.radiusCard
                color: AppPalette.control
                border.width: 1
                border.color: AppPalette.border

                Text {
                    id: driveText

                    x: 16
                    y: 12
                    width: parent.width - 32
                    text: page.presenter.driveNotice
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppPalette.inkBody
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
                }
            }
            Rectangle {
                objectName: "backupsOffCard"
                width: page.width
                visible: page.presenter.showsBackupsOff
                height: visible ? Math.max(offText.implicitHeight, turnOn.implicitHeight) + 24 : 0
                radius: Metrics.radiusCard
                color: AppPalette.control
                border.width: 1
                border.color: AppPalette.border

                Text {
                    id: offText

                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 32 - 12 - turnOn.width
                    text: qsTranslate("Quillmoss", "Backups are off, so nothing new is kept.")
                    wrapMode: Text.Wrap
                    color: AppPalette.inkBody
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
                }
                QMButton {
                    id: turnOn

                    objectName: "turnOn"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "compact"
                    title: qsTranslate("Quillmoss", "Turn on")
                    onClicked: page.presenter.turnOnKeeping()
                }
            }
            Loader {
                objectName: "emptyState"
                width: page.width
                active: page.presenter.showsEmptyState && page.emptyState !== null
                visible: active
                sourceComponent: page.emptyState
            }
            Loader {
                width: page.width
                active: page.presenter.hasGroups
                visible: active
                sourceComponent: listCard
            }
        }
    }

    QMAlert {
        objectName: "restoreDataQuestion"
        parent: page.Window.window !== null ? page.Window.window.contentItem : page
        shown: page.presenter !== null && page.presenter.restoreDataTitle !== ""
        title: page.presenter !== null ? page.presenter.restoreDataTitle : ""
        message: page.presenter !== null ? page.presenter.restoreDataMessage : ""
        buttons: page.presenter !== null ? page.presenter.restoreDataActions : []
        onAnswered: (index, role) => {
            if (role === "destructive")
                page.presenter.confirmRestoreData();
        }
        onClosed: page.presenter.closeRestore()
    }

    QMAlert {
        objectName: "deleteGroupQuestion"
        parent: page.Window.window !== null ? page.Window.window.contentItem : page
        shown: page.presenter !== null && page.presenter.deleteGroupTitle !== ""
        title: page.presenter !== null ? page.presenter.deleteGroupTitle : ""
        message: page.presenter !== null ? page.presenter.deleteGroupMessage : ""
        buttons: page.presenter !== null ? page.presenter.deleteGroupActions : []
        onAnswered: (index, role) => {
            if (role === "destructive")
                page.presenter.confirmDeleteGroup();
        }
        onClosed: page.presenter.closeDeleteGroup()
    }

    QMAlert {
        objectName: "deleteSelectedQuestion"
        parent: page.Window.window !== null ? page.Window.window.contentItem : page
        shown: page.presenter !== null && page.presenter.deletingSelected
        title: page.presenter !== null ? page.presenter.deleteSelectedTitle : ""
        message: page.presenter !== null ? page.presenter.deleteSelectedMessage : ""
        buttons: page.presenter !== null ? page.presenter.deleteGroupActions : []
        onAnswered: (index, role) => {
            if (role === "destructive")
                page.presenter.confirmDeleteSelected();
        }
        onClosed: page.presenter.closeDeleteSelected()
    }

    // The reinstall sheet, modal over the whole window.
    ModalLayer {
        objectName: "reinstallOverlay"
        parent: page.Window.window !== null ? page.Window.window.contentItem : page
        anchors.fill: parent
        visible: page.presenter !== null && page.presenter.reinstallSheet !== null
        z: 20

        ReinstallSheet {
            anchors.centerIn: parent
            height: implicitHeight
            presenter: page.presenter !== null ? page.presenter.reinstallSheet : null
            onPresenterChanged: if (presenter !== null) forceActiveFocus()
        }
    }

    Component {
        id: listCard

        Rectangle {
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
                        presenter: page.presenter
                    }
                }
                Text {
                    objectName: "refusal"
                    x: 24
                    width: parent.width - 48
                    visible: page.presenter.refusal !== ""
                    height: visible ? implicitHeight + 8 : 0
                    text: page.presenter.refusal
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppPalette.alert
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                }
                Column {
                    x: 12
                    width: parent.width - 24
                    bottomPadding: 12

                    Text {
                        objectName: "noMatch"
                        x: 12
                        width: parent.width - 24
                        // The repeater's count, so the rows are made once per change. Hidden, it
                        // takes no room in the column; a height bound to its own implicit height
                        // would loop, as the wrapped text lays itself out again at each height.
                        visible: rowRepeater.count === 0
                        topPadding: 24
                        bottomPadding: 24
                        text: page.presenter.noMatchText
                        wrapMode: Text.Wrap
                        color: AppPalette.inkSecondary
                        font: Typography.font(Typography.ArchivoRegular, Metrics.textLarge)
                    }
                    Repeater {
                        id: rowRepeater

                        model: page.presenter.rows

                        delegate: Column {
                            id: group

                            required property string rowId
                            required property var row

                            width: parent.width

                            Rule {
                                weight: 1
                                visible: group.row.rule
                            }
                            BackupGroupRow {
                                objectName: "groupRow_" + group.rowId
                                width: parent.width
                                row: group.row
                                tileColor: group.row.installed ? AppPalette.control
                                                               : page.presenter.greyed(AppPalette.control)
                                onClicked: page.presenter.rowTapped(group.rowId)
                                onSelectionToggled: page.presenter.toggleSelected(group.rowId)
                            }
                            // Opens and closes on the page's spring, the detail kept while it closes.
                            SpringReveal {
                                id: detailReveal

                                objectName: "groupDetailReveal"
                                x: 24
                                width: parent.width - 48
                                open: group.row.open === true

                                Loader {
                                    objectName: "groupDetail"
                                    width: parent.width
                                    active: detailReveal.open || detailReveal.visible
                                    height: item !== null ? item.implicitHeight + 12 : 0

                                    sourceComponent: GroupDetail {
                                        presenter: page.presenter
                                        groupId: group.rowId
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
