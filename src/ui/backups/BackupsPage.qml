import Quillmoss.Backups
import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Backups page: the headline with room for the storage totals, a card per app that came
// back with data, the notice of a missing drive, the notice that backups are off, then the card
// of groups under their tabs and search (or the empty state), with the page's questions and the
// reinstall sheet over the window. Every rule is the presenter's; this lays them out.
//   presenter      the page's BackupsPagePresenter, made for this view; the page is made once it
//                  is handed over, and tells it once that it appeared
//   totals         the header's trailing block, made with the presenter
//   returnedRow    the content of one returned app's card, made with `groupId` set
//   emptyState     shown instead of the list when the store keeps nothing
// The width is the host's; the height is its own.
Item {
    id: page

    required property BackupsPagePresenter presenter
    property Component totals: null
    property Component returnedRow: null
    property Component emptyState: null

    implicitHeight: body.height

    Column {
        id: body

        width: page.width
        spacing: Metrics.spacingLarge

        Component.onCompleted: page.presenter.pageAppeared()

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
        ReturnedCards {
            width: page.width
            presenter: page.presenter
            returnedRow: page.returnedRow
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
        // Made anew each time the store comes to keep groups.
        Loader {
            id: listCard

            width: page.width
            active: page.presenter.hasGroups
            visible: active
            Component.onCompleted: listCard.setSource("BackupListCard.qml", {"presenter": page.presenter})
        }

        // The questions and the sheet lie over the whole window; the column lays out none of them.
        QMAlert {
            objectName: "restoreDataQuestion"
            parent: page.Window.window !== null ? page.Window.window.contentItem : page
            shown: page.presenter.restoreDataTitle !== ""
            title: page.presenter.restoreDataTitle
            message: page.presenter.restoreDataMessage
            buttons: page.presenter.restoreDataActions
            onAnswered: (index, role) => {
                if (role === "destructive")
                    page.presenter.confirmRestoreData();
            }
            onClosed: page.presenter.closeRestore()
        }

        QMAlert {
            objectName: "deleteGroupQuestion"
            parent: page.Window.window !== null ? page.Window.window.contentItem : page
            shown: page.presenter.deleteGroupTitle !== ""
            title: page.presenter.deleteGroupTitle
            message: page.presenter.deleteGroupMessage
            buttons: page.presenter.deleteGroupActions
            onAnswered: (index, role) => {
                if (role === "destructive")
                    page.presenter.confirmDeleteGroup();
            }
            onClosed: page.presenter.closeDeleteGroup()
        }

        QMAlert {
            objectName: "deleteSelectedQuestion"
            parent: page.Window.window !== null ? page.Window.window.contentItem : page
            shown: page.presenter.deletingSelected
            title: page.presenter.deleteSelectedTitle
            message: page.presenter.deleteSelectedMessage
            buttons: page.presenter.deleteGroupActions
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
            visible: page.presenter.reinstallSheet !== null
            z: 20

            // Made for each request, so the keys reach the sheet that shows.
            Loader {
                id: sheet

                readonly property ReinstallPresenter request: page.presenter.reinstallSheet

                anchors.centerIn: parent
                onRequestChanged: {
                    if (sheet.request !== null)
                        sheet.setSource("ReinstallSheet.qml", {"presenter": sheet.request});
                    else
                        sheet.source = "";
                }
                onLoaded: (item as Item).forceActiveFocus()
            }
        }
    }
}
