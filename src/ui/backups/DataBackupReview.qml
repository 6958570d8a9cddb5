import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick
import QtQuick.Controls as Controls

// The review of data backups, 560 × 560: the title bar, what is measured and why, the measuring
// line or the apps with data (largest first, built as they scroll into view), then the totals
// and the buttons. Reviewing ends with "Cancel" and "Turn on" unless every app's data is backed
// up already; choosing ticks apps and ends with "Done". The measuring starts when it is shown.
//   presenter   the DataBackupReviewPresenter of this opening; the host hands it over once it
//               has started, and the sheet waits for it
Rectangle {
    id: sheet

    required property DataBackupReviewPresenter presenter
    readonly property bool ready: presenter !== null
    readonly property bool choosing: ready && presenter.choosing

    implicitWidth: 560
    implicitHeight: 560
    width: 560
    height: 560
    color: AppPalette.canvas
    focus: true

    onPresenterChanged: if (presenter !== null) presenter.measure()
    Component.onCompleted: if (presenter !== null) presenter.measure()

    // Every state has a way out, the title bar's close at least, and Escape takes it. The key is
    // the sheet's before any Escape shortcut of the window behind it.
    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
    Keys.onEscapePressed: if (ready) presenter.close()
    Keys.onReturnPressed: sheet.defaultAction()
    Keys.onEnterPressed: sheet.defaultAction()

    function defaultAction() {
        if (!ready)
            return;
        if (presenter.showsDoneOnly)
            presenter.close();
        else if (presenter.canTurnOn)
            presenter.turnOn();
    }

    Column {
        id: column

        width: sheet.width

        TitleBar {
            id: titleBar

            width: parent.width
            closable: true
            onCloseClicked: {
                if (sheet.ready)
                    sheet.presenter.close();
            }
        }
        Column {
            id: header

            x: 32
            width: parent.width - 64
            topPadding: 24
            bottomPadding: 12
            spacing: Metrics.spacingSmall

            SmallCapsLabel {
                width: parent.width
                caption: sheet.choosing ? qsTranslate("Quillmoss", "Choose apps to back up")
                                        : qsTranslate("Quillmoss", "Back up data for all apps")
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTranslate("Quillmoss", "Each app’s data is copied after it quits, before it updates. A copy takes almost no space at first and grows only as the app changes its files, so these sizes are the most each could take.")
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
            }
        }
        Item {
            width: parent.width
            height: sheet.height - titleBar.height - header.height - 1 - footer.height

            Column {
                objectName: "measuringBlock"
                x: 20 + 12
                width: parent.width - 64
                topPadding: 24
                bottomPadding: 24
                spacing: Metrics.spacingSmall
                visible: !sheet.ready || sheet.presenter.measuring

                Text {
                    objectName: "progressText"
                    width: parent.width
                    text: sheet.ready ? sheet.presenter.progressText : ""
                    color: AppPalette.inkSecondary
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
                }
                Rectangle {
                    width: parent.width
                    height: 4
                    radius: Metrics.radiusHairline
                    color: AppPalette.hairline

                    Rectangle {
                        height: parent.height
                        radius: parent.radius
                        width: sheet.ready ? parent.width * sheet.presenter.measured
                                             / Math.max(1, sheet.presenter.toMeasure) : 0
                        color: AppPalette.accent
                    }
                }
            }
            ListView {
                id: list

                objectName: "reviewList"
                x: 20
                width: parent.width - 40
                height: parent.height
                clip: true
                visible: sheet.ready && !sheet.presenter.measuring
                model: sheet.ready && !sheet.presenter.measuring ? sheet.presenter.rows : null
                boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
                header: Item {
                    id: head

                    // The sheet that holds the list.
                    readonly property DataBackupReview review: ListView.view.parent.parent.parent as DataBackupReview

                    width: ListView.view.width
                    height: none.visible ? none.implicitHeight : 0

                    Text {
                        id: none

                        objectName: "noneText"
                        width: parent.width
                        visible: text !== ""
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 24
                        bottomPadding: 24
                        wrapMode: Text.Wrap
                        text: head.review.ready ? head.review.presenter.noneText : ""
                        color: AppPalette.inkSecondary
                        font: Typography.font(Typography.ArchivoRegular, Metrics.textLarge)
                    }
                }
                footer: Column {
                    id: foot

                    // The sheet that holds the list.
                    readonly property DataBackupReview review: ListView.view.parent.parent.parent as DataBackupReview

                    width: ListView.view.width
                    visible: without.text !== ""

                    Rule {
                        visible: foot.ListView.view.count > 0
                    }
                    Text {
                        id: without

                        objectName: "withoutData"
                        width: parent.width
                        visible: text !== ""
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 10
                        bottomPadding: 10
                        wrapMode: Text.Wrap
                        text: foot.review.ready ? foot.review.presenter.withoutDataText : ""
                        color: AppPalette.inkSecondary
                        font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                    }
                }
                delegate: DataBackupReviewRow {
                    id: reviewRow

                    required property int index
                    // The list the rows lie in, and the sheet that holds it.
                    readonly property ListView owner: ListView.view as ListView
                    readonly property DataBackupReview review: owner.parent.parent.parent as DataBackupReview

                    width: owner.width
                    choosing: review.choosing
                    first: reviewRow.index === 0
                    onToggled: review.presenter.toggle(reviewRow.row.id)
                }

                Controls.ScrollBar.vertical: Controls.ScrollBar {
                    policy: list.contentHeight > list.height ? Controls.ScrollBar.AsNeeded
                                                             : Controls.ScrollBar.AlwaysOff
                }
            }
        }
        Rule {}
        Column {
            id: footer

            x: 32
            width: parent.width - 64
            topPadding: 16
            bottomPadding: 16
            spacing: Metrics.spacingMedium

            Column {
                width: parent.width
                spacing: Metrics.spacingTight
                visible: sheet.ready && !sheet.presenter.measuring

                Text {
                    objectName: "totalText"
                    width: parent.width
                    text: sheet.ready ? sheet.presenter.totalText : ""
                    color: AppPalette.ink
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge)
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: sheet.ready ? sheet.presenter.retentionText : ""
                    color: AppPalette.inkSecondary
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                }
                Text {
                    objectName: "spaceNote"
                    width: parent.width
                    visible: text !== ""
                    wrapMode: Text.Wrap
                    text: sheet.ready ? sheet.presenter.spaceNote : ""
                    color: sheet.ready && sheet.presenter.spaceNoteAlerts ? AppPalette.alert : AppPalette.inkSecondary
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                }
            }
            Row {
                anchors.right: parent.right
                spacing: Metrics.spacingSmall

                QMButton {
                    objectName: "cancelButton"
                    visible: sheet.ready && !sheet.presenter.showsDoneOnly
                    title: qsTranslate("Quillmoss", "Cancel")
                    kind: "secondary"
                    onClicked: sheet.presenter.close()
                }
                QMButton {
                    objectName: "turnOnButton"
                    visible: sheet.ready && !sheet.presenter.showsDoneOnly
                    enabled: sheet.ready && sheet.presenter.canTurnOn
                    title: qsTranslate("Quillmoss", "Turn on")
                    kind: "primary"
                    onClicked: sheet.presenter.turnOn()
                }
                QMButton {
                    objectName: "doneButton"
                    visible: !sheet.ready || sheet.presenter.showsDoneOnly
                    title: qsTranslate("Quillmoss", "Done")
                    kind: "primary"
                    onClicked: if (sheet.ready) sheet.presenter.close()
                }
            }
        }
    }
}
