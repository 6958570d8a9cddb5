import Quillmoss.Foundation
import Quillmoss.Detail
import QtQuick
import QtQuick.Controls as Controls

// The detail sheet of one app, 560 wide: the title bar, then a scroll area exactly as tall as
// its content up to 400 (it scrolls beyond), holding the header, the status lines, the facts row
// and, while open, the details; a hairline and the bottom area follow. The close control and
// Escape both close it.
Rectangle {
    id: sheet

    property DetailPresenter presenter: null
    // The lower block's presenter: the action bar, switches, data section and alerts.
    property DetailActionsPresenter actions: null
    // Another sheet over this one (the problem report): Escape is that sheet's.
    property bool covered: false
    readonly property DataRestorePromptPresenter restorePrompt: actions !== null ? actions.restorePrompt : null
    readonly property alias contentArea: area

    implicitWidth: 560
    implicitHeight: column.implicitHeight
    width: 560
    height: implicitHeight
    color: AppPalette.canvas

    function close() {
        if (sheet.presenter !== null)
            sheet.presenter.close();
    }

    // While one of its questions shows, Escape is the question's: it answers the question and
    // leaves the sheet open.
    EscapeShortcut {
        enabled: !sheet.covered && !rollbackAlert.shown && !restoreAlert.shown
        onActivated: sheet.close()
    }

    Column {
        id: column

        width: sheet.width

        TitleBar {
            width: parent.width
            closable: true
            onCloseClicked: sheet.close()
        }
        Flickable {
            id: area

            objectName: "detailScrollArea"
            width: parent.width
            height: sheet.presenter !== null ? sheet.presenter.areaHeight : 300
            contentWidth: width
            contentHeight: padded.implicitHeight
            clip: true
            boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
            Controls.ScrollBar.vertical: Controls.ScrollBar {
                policy: area.contentHeight > area.height ? Controls.ScrollBar.AlwaysOn : Controls.ScrollBar.AlwaysOff
            }

            Item {
                id: padded

                width: area.width
                implicitHeight: content.implicitHeight + 64
                onImplicitHeightChanged: {
                    if (sheet.presenter !== null)
                        sheet.presenter.contentHeight = padded.implicitHeight;
                }
                Component.onCompleted: {
                    if (sheet.presenter !== null)
                        sheet.presenter.contentHeight = padded.implicitHeight;
                }

                Column {
                    id: content

                    x: 32
                    y: 32
                    width: parent.width - 64
                    spacing: Metrics.spacingLarge

                    Item {
                        width: parent.width
                        implicitHeight: header.implicitHeight + 8

                        DetailHeader {
                            id: header

                            width: parent.width
                            presenter: sheet.presenter
                        }
                    }
                    Column {
                        objectName: "statusLines"
                        width: parent.width
                        spacing: Metrics.spacingSmall
                        visible: sheet.presenter !== null && sheet.presenter.statusLines.length > 0

                        Repeater {
                            model: sheet.presenter !== null ? sheet.presenter.statusLines : []

                            StatusLineRow {
                                required property string modelData

                                width: parent.width
                                text: modelData
                            }
                        }
                    }
                    FactsRow {
                        objectName: "factsRow"
                        width: parent.width
                        visible: sheet.presenter !== null && sheet.presenter.showsFactsRow
                        chips: sheet.presenter !== null ? sheet.presenter.chips : null
                        showsToggle: sheet.presenter !== null && sheet.presenter.showsDetailsToggle
                        expanded: sheet.presenter !== null && sheet.presenter.showsDetails
                        onToggled: sheet.presenter.showsDetails = !sheet.presenter.showsDetails
                    }
                    Column {
                        objectName: "details"
                        width: parent.width
                        spacing: Metrics.spacingTight
                        visible: sheet.presenter !== null && sheet.presenter.showsDetails

                        Repeater {
                            model: sheet.presenter !== null ? sheet.presenter.detailLines : []

                            TextEdit {
                                required property string modelData

                                width: parent.width
                                text: modelData
                                textFormat: TextEdit.PlainText
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                                color: AppPalette.inkSecondary
                                selectionColor: AppPalette.accentWash
                                selectedTextColor: AppPalette.ink
                            }
                        }
                    }
                }
            }
        }
        Rule {
            width: parent.width
            weight: 1
        }
        Item {
            objectName: "bottomArea"
            width: parent.width
            implicitHeight: block.implicitHeight + 48

            ActionsBlock {
                id: block

                x: 32
                y: 24
                width: parent.width - 64
                actions: sheet.actions
                autoUpdateNote: sheet.presenter !== null ? sheet.presenter.automaticUpdateNote : ""
            }
        }
    }

    QMAlert {
        id: rollbackAlert

        objectName: "rollbackAlert"
        parent: sheet.parent !== null ? sheet.parent : sheet
        shown: sheet.actions !== null && sheet.actions.confirmingRollback
        title: sheet.actions !== null ? sheet.actions.rollbackTitle : ""
        message: sheet.actions !== null ? sheet.actions.rollbackMessage : ""
        buttons: sheet.actions !== null ? sheet.actions.rollbackButtons : []
        onAnswered: index => sheet.actions.chooseRollback(index)
    }
    QMAlert {
        id: restoreAlert

        objectName: "restorePrompt"
        parent: sheet.parent !== null ? sheet.parent : sheet
        shown: sheet.restorePrompt !== null && sheet.restorePrompt.isOpen
        title: sheet.restorePrompt !== null ? sheet.restorePrompt.title : ""
        message: sheet.restorePrompt !== null ? sheet.restorePrompt.message : ""
        buttons: [{label: qsTranslate("Quillmoss", "Cancel"), role: "cancel"},
                  {label: qsTranslate("Quillmoss", "Restore data"), role: "destructive"}]
        onAnswered: index => {
            if (index === 1)
                sheet.restorePrompt.confirm();
            else
                sheet.restorePrompt.cancel();
        }
    }
}
