import Quillmoss.Backups
import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Backups page's column: the headline with room for the storage totals, a card per app that
// came back with data, the notice of a missing drive, the notice that backups are off, then the
// card of groups under their tabs and search (or the empty state), with the page's questions and
// the reinstall sheet over the window. Every rule is the presenter's; this lays them out.
//   page   the BackupsPage it fills, whose presenter has started
Column {
    id: column

    required property BackupsPage page

    spacing: Metrics.spacingLarge

    Component.onCompleted: column.page.presenter.pageAppeared()

    Item {
        objectName: "backupsHeader"
        width: column.width
        height: Math.max(hero.implicitHeight, trailing.height)

        Hero {
            id: hero

            availableWidth: column.width - trailing.width - 48
            lead: column.page.presenter.lead
            scribbled: column.page.presenter.scribbled
        }
        Loader {
            id: trailing

            anchors.right: parent.right
            anchors.rightMargin: 16
            sourceComponent: column.page.totals
        }
    }
    ReturnedCards {
        width: column.width
        presenter: column.page.presenter
        returnedRow: column.page.returnedRow
    }
    Rectangle {
        objectName: "driveNotice"
        width: column.width
        visible: column.page.presenter.showsDriveNotice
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
            text: column.page.presenter.driveNotice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppPalette.inkBody
            font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
        }
    }
    Rectangle {
        objectName: "backupsOffCard"
        width: column.width
        visible: column.page.presenter.showsBackupsOff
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
            onClicked: column.page.presenter.turnOnKeeping()
        }
    }
    Loader {
        objectName: "emptyState"
        width: column.width
        active: column.page.presenter.showsEmptyState && column.page.emptyState !== null
        visible: active
        sourceComponent: column.page.emptyState
    }
    // Made anew each time the store comes to keep groups.
    Loader {
        id: listCard

        width: column.width
        active: column.page.presenter.hasGroups
        visible: active
        Component.onCompleted: listCard.setSource("BackupListCard.qml", {"presenter": column.page.presenter})
    }

    // The questions and the sheet lie over the whole window; the column lays out none of them.
    QMAlert {
        objectName: "restoreDataQuestion"
        parent: column.Window.window !== null ? column.Window.window.contentItem : column
        shown: column.page.presenter.restoreDataTitle !== ""
        title: column.page.presenter.restoreDataTitle
        message: column.page.presenter.restoreDataMessage
        buttons: column.page.presenter.restoreDataActions
        onAnswered: (index, role) => {
            if (role === "destructive")
                column.page.presenter.confirmRestoreData();
        }
        onClosed: column.page.presenter.closeRestore()
    }

    QMAlert {
        objectName: "deleteGroupQuestion"
        parent: column.Window.window !== null ? column.Window.window.contentItem : column
        shown: column.page.presenter.deleteGroupTitle !== ""
        title: column.page.presenter.deleteGroupTitle
        message: column.page.presenter.deleteGroupMessage
        buttons: column.page.presenter.deleteGroupActions
        onAnswered: (index, role) => {
            if (role === "destructive")
                column.page.presenter.confirmDeleteGroup();
        }
        onClosed: column.page.presenter.closeDeleteGroup()
    }

    QMAlert {
        objectName: "deleteSelectedQuestion"
        parent: column.Window.window !== null ? column.Window.window.contentItem : column
        shown: column.page.presenter.deletingSelected
        title: column.page.presenter.deleteSelectedTitle
        message: column.page.presenter.deleteSelectedMessage
        buttons: column.page.presenter.deleteGroupActions
        onAnswered: (index, role) => {
            if (role === "destructive")
                column.page.presenter.confirmDeleteSelected();
        }
        onClosed: column.page.presenter.closeDeleteSelected()
    }

    // The reinstall sheet, modal over the whole window.
    ModalLayer {
        objectName: "reinstallOverlay"
        parent: column.Window.window !== null ? column.Window.window.contentItem : column
        anchors.fill: parent
        visible: column.page.presenter.reinstallSheet !== null
        z: 20

        // Made for each request, so the keys reach the sheet that shows.
        Loader {
            id: sheet

            readonly property ReinstallPresenter request: column.page.presenter.reinstallSheet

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
