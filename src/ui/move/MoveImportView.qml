import Quillmoss.Foundation
import QtQuick
import QtQuick.Controls as Controls

// The sheet that sets this Mac up from a move file: the title bar, the scrolling column of the
// headline, the run's progress, the three groups of apps, the tools and settings card and what
// is already here, and the footer's note and button (Return presses it). Everything shown is the
// presenter's; this lays it out and reports clicks.
//   presenter   the MoveImportPresenter of the file under review; empty without it
Item {
    id: sheet

    property QtObject presenter: null
    readonly property bool ready: presenter !== null && presenter.hasFile
    // The "Already on this Mac" list starts folded each time the sheet is made.
    property bool showHere: false

    implicitWidth: 620
    implicitHeight: presenter !== null ? presenter.sheetHeight : 660
    clip: true

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.ready && sheet.presenter.buttonEnabled && sheet.visible
        onActivated: sheet.presenter.pressButton()
    }

    WindowGlass {
        anchors.fill: parent
        minimumTint: 0
    }

    TitleBar {
        id: titleBar

        width: sheet.width
        closeAction: function () {
            if (sheet.presenter !== null)
                sheet.presenter.close();
        }
    }

    Flickable {
        id: scroller

        objectName: "moveScroller"
        anchors.top: titleBar.bottom
        anchors.bottom: footer.top
        width: sheet.width
        contentWidth: width
        contentHeight: content.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Controls.ScrollBar.vertical: Controls.ScrollBar {
            policy: Controls.ScrollBar.AlwaysOn
        }

        Column {
            id: content

            x: 28
            y: 16
            width: scroller.width - 56
            spacing: Metrics.spacingLarge
            visible: sheet.ready

            Column {
                width: parent.width
                spacing: Metrics.spacingSmall

                SmallCapsLabel {
                    caption: qsTranslate("Quillmoss", "Set up this Mac")
                }
                Text {
                    objectName: "headline"
                    width: parent.width
                    text: sheet.ready ? sheet.presenter.headline : ""
                    wrapMode: Text.Wrap
                    color: AppPalette.ink
                    font: Typography.font(Typography.ArchivoExtraBold, Metrics.titleSheet)
                }
                Text {
                    width: parent.width
                    text: sheet.ready ? sheet.presenter.savedLine : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppPalette.inkSecondary
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
                }
            }

            MoveCard {
                objectName: "progressCard"
                width: parent.width
                height: progress.height + 32
                visible: sheet.ready && sheet.presenter.showsProgress

                Column {
                    id: progress

                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: Metrics.spacingSmall

                    Row {
                        spacing: Metrics.spacingSmall

                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: sheet.ready && sheet.presenter.statusMark !== ""
                            name: sheet.ready && sheet.presenter.statusMark === "failed" ? "exclamationmark.circle.fill"
                                                                                         : "checkmark.circle.fill"
                            color: sheet.ready && sheet.presenter.statusMark === "failed" ? AppPalette.alert : AppPalette.accent
                            size: 14
                        }
                        Text {
                            objectName: "statusText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: sheet.ready ? sheet.presenter.statusText : ""
                            textFormat: Text.PlainText
                            color: AppPalette.ink
                            font: Typography.font(Typography.ArchivoMedium, Metrics.textBody, Font.Medium)
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 4
                        radius: Metrics.radiusHairline
                        color: AppPalette.control
                        visible: sheet.ready && sheet.presenter.isRunning

                        Rectangle {
                            readonly property int total: sheet.ready ? Math.max(1, sheet.presenter.progressTotal) : 1

                            width: parent.width * Math.min(1, (sheet.ready ? sheet.presenter.progressFinished : 0) / total)
                            height: parent.height
                            radius: Metrics.radiusHairline
                            color: AppPalette.accent
                        }
                    }
                }
            }

            AppGroup {
                objectName: "installGroup"
                title: sheet.ready ? sheet.presenter.installTitle : ""
                rows: sheet.ready ? sheet.presenter.installRows : null
                selectable: true
            }
            AppGroup {
                objectName: "appStoreGroup"
                title: sheet.ready ? sheet.presenter.appStoreTitle : ""
                rows: sheet.ready ? sheet.presenter.appStoreRows : null
            }
            AppGroup {
                objectName: "downloadGroup"
                title: sheet.ready ? sheet.presenter.downloadTitle : ""
                rows: sheet.ready ? sheet.presenter.downloadRows : null
            }

            MoveCard {
                width: parent.width
                height: choices.height + 32

                Column {
                    id: choices

                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: Metrics.spacingMedium

                    MoveChoiceRow {
                        objectName: "toolsRow"
                        width: choices.width
                        locked: sheet.ready && sheet.presenter.isRunning
                        visible: sheet.ready && sheet.presenter.showsToolsRow
                        enabled: sheet.ready && sheet.presenter.toolsRowEnabled
                        title: qsTranslate("Quillmoss", "Command-line tools")
                        detail: sheet.ready ? sheet.presenter.toolsDetail : ""
                        failure: sheet.ready ? sheet.presenter.toolsFailure : ""
                        mark: sheet.ready ? sheet.presenter.toolsMark : ""
                        checked: sheet.ready && sheet.presenter.includeTools
                        onFlipped: sheet.presenter.flipTools()
                    }
                    // The file's tools that are never installed, each with why, under the
                    // tools row's title.
                    Column {
                        id: refusedList

                        objectName: "refusedTools"
                        x: 28
                        width: choices.width - 28
                        spacing: Metrics.spacingTight
                        visible: sheet.ready && sheet.presenter.showsToolsRow && refusedRepeater.count > 0

                        Repeater {
                            id: refusedRepeater

                            model: sheet.ready ? sheet.presenter.refusedTools : null

                            Item {
                                id: refusedRow

                                required property string name
                                required property string manager
                                required property string reason

                                width: refusedList.width
                                implicitHeight: Math.max(refusedName.implicitHeight, refusedMark.implicitHeight)

                                Text {
                                    id: refusedName

                                    anchors.left: parent.left
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, refusedRow.width - refusedManager.width
                                                    - refusedReason.width - refusedMark.width - 36)
                                    text: refusedRow.name
                                    textFormat: Text.PlainText
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    color: AppPalette.ink
                                    font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                                }
                                Text {
                                    id: refusedManager

                                    anchors.left: refusedName.right
                                    anchors.leftMargin: 8
                                    anchors.baseline: refusedName.baseline
                                    text: refusedRow.manager
                                    textFormat: Text.PlainText
                                    color: AppPalette.inkSecondary
                                    font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                                }
                                Text {
                                    id: refusedReason

                                    anchors.left: refusedManager.right
                                    anchors.leftMargin: 8
                                    anchors.baseline: refusedName.baseline
                                    text: refusedRow.reason
                                    textFormat: Text.PlainText
                                    color: AppPalette.alert
                                    font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                                }
                                MoveStateMark {
                                    id: refusedMark

                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    mark: "failed"
                                    failure: refusedRow.reason
                                }
                            }
                        }
                    }
                    MoveChoiceRow {
                        objectName: "settingsRow"
                        width: choices.width
                        locked: sheet.ready && sheet.presenter.isRunning
                        title: qsTranslate("Quillmoss", "My Quillmoss settings")
                        detail: qsTranslate("Quillmoss", "Apps set to manual or ignored, and the colour theme.")
                        checked: sheet.ready && sheet.presenter.includeSettings
                        onFlipped: sheet.presenter.flipSettings()
                    }
                }
            }

            Column {
                objectName: "alreadyHere"
                width: parent.width
                visible: sheet.ready && sheet.presenter.showsAlreadyHere

                Row {
                    spacing: Metrics.spacingSnug

                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: sheet.showHere ? "chevron.down" : "chevron.right"
                        color: AppPalette.inkSecondary
                        size: 10
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: sheet.ready ? sheet.presenter.alreadyHereTitle : ""
                        color: AppPalette.inkSecondary
                        font: Typography.font(Typography.ArchivoMedium, Metrics.textBody, Font.Medium)
                    }

                    TapHandler {
                        onTapped: sheet.showHere = !sheet.showHere
                    }
                }
                Text {
                    objectName: "alreadyHereNames"
                    width: parent.width
                    topPadding: 4
                    visible: sheet.showHere
                    text: sheet.ready ? sheet.presenter.alreadyHereNames : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppPalette.inkSecondary
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                }
            }
        }
    }

    Item {
        id: footer

        anchors.bottom: parent.bottom
        width: sheet.width
        height: Math.max(note.implicitHeight, button.implicitHeight) + 32

        Text {
            id: note

            objectName: "footerNote"
            x: 28
            width: button.x - 16 - x
            anchors.verticalCenter: parent.verticalCenter
            text: sheet.ready ? sheet.presenter.footerNote : ""
            wrapMode: Text.Wrap
            color: AppPalette.inkSecondary
            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
        }
        QMButton {
            id: button

            objectName: "footerButton"
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.verticalCenter: parent.verticalCenter
            visible: sheet.ready
            title: sheet.ready ? sheet.presenter.buttonTitle : ""
            kind: sheet.ready && sheet.presenter.buttonRole === "background" ? "secondary" : "primary"
            leadingIcon: sheet.ready && sheet.presenter.buttonRole === "install" ? "arrow.down.to.line" : ""
            enabled: sheet.ready && sheet.presenter.buttonEnabled
            onClicked: sheet.presenter.pressButton()
        }
    }

    // A card: the glass on a rounded rectangle of radius 16, without tint.
    component MoveCard: QMGlass {
        radius: Metrics.radiusToast
        fallbackTintOpacity: 1
    }

    // One group of apps: its title (with the select-all box for the installable ones) over a card
    // holding one row per app; shown while it has rows.
    component AppGroup: Column {
        id: group

        property string title
        // A list model of the group's rows.
        property QtObject rows: null
        property bool selectable: false

        width: content.width
        spacing: Metrics.spacingSmall
        visible: rows !== null && rows.count > 0

        Row {
            spacing: Metrics.spacingSmall

            RowCheckbox {
                anchors.verticalCenter: parent.verticalCenter
                visible: group.selectable
                enabled: sheet.ready && !sheet.presenter.isRunning
                checked: sheet.ready && sheet.presenter.allSelected
                onClicked: sheet.presenter.selectAll()
            }
            SmallCapsLabel {
                anchors.verticalCenter: parent.verticalCenter
                caption: group.title
            }
        }
        MoveCard {
            width: group.width
            height: list.height + 8

            Column {
                id: list

                y: 4
                width: parent.width

                Repeater {
                    model: group.rows

                    MoveAppRow {
                        width: list.width
                        // The row's fields, handed whole.
                        row: model
                        presenter: sheet.presenter
                        selectable: group.selectable
                    }
                }
            }
        }
    }
}
