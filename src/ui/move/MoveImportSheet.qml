import Quillmoss.Foundation
import Quillmoss.Move
import QtQuick
import QtQuick.Controls as Controls

// What the import sheet shows over its presenter, laid out; see MoveImportView.
Item {
    id: sheet

    required property MoveImportPresenter presenter
    // The "Already on this Mac" list starts folded each time the sheet is made.
    property bool showHere: false

    implicitWidth: 620
    implicitHeight: presenter.sheetHeight

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.presenter.hasFile && sheet.presenter.buttonEnabled && sheet.visible
        onActivated: sheet.presenter.pressButton()
    }

    WindowGlass {
        anchors.fill: parent
        minimumTint: 0
    }

    TitleBar {
        id: titleBar

        width: sheet.width
        closable: true
        onCloseClicked: sheet.presenter.close()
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
            visible: sheet.presenter.hasFile

            Column {
                width: parent.width
                spacing: Metrics.spacingSmall

                SmallCapsLabel {
                    caption: qsTranslate("Quillmoss", "Set up this Mac")
                }
                Text {
                    objectName: "headline"
                    width: parent.width
                    text: sheet.presenter.headline
                    wrapMode: Text.Wrap
                    color: AppPalette.ink
                    font: Typography.font(Typography.ArchivoExtraBold, Metrics.titleSheet)
                }
                Text {
                    width: parent.width
                    text: sheet.presenter.savedLine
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
                visible: sheet.presenter.showsProgress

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
                            visible: sheet.presenter.statusMark !== ""
                            name: sheet.presenter.statusMark === "failed" ? "exclamationmark.circle.fill"
                                                                                         : "checkmark.circle.fill"
                            color: sheet.presenter.statusMark === "failed" ? AppPalette.alert : AppPalette.accent
                            size: 14
                        }
                        Text {
                            objectName: "statusText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: sheet.presenter.statusText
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
                        visible: sheet.presenter.isRunning

                        Rectangle {
                            readonly property int total: Math.max(1, sheet.presenter.progressTotal)

                            width: parent.width * Math.min(1, sheet.presenter.progressFinished / total)
                            height: parent.height
                            radius: Metrics.radiusHairline
                            color: AppPalette.accent
                        }
                    }
                }
            }

            AppGroup {
                objectName: "installGroup"
                title: sheet.presenter.installTitle
                width: content.width
                presenter: sheet.presenter
                rows: sheet.presenter.installRows
                selectable: true
            }
            AppGroup {
                objectName: "appStoreGroup"
                title: sheet.presenter.appStoreTitle
                width: content.width
                presenter: sheet.presenter
                rows: sheet.presenter.appStoreRows
            }
            AppGroup {
                objectName: "downloadGroup"
                title: sheet.presenter.downloadTitle
                width: content.width
                presenter: sheet.presenter
                rows: sheet.presenter.downloadRows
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
                        locked: sheet.presenter.isRunning
                        visible: sheet.presenter.showsToolsRow
                        enabled: sheet.presenter.toolsRowEnabled
                        title: qsTranslate("Quillmoss", "Command-line tools")
                        detail: sheet.presenter.toolsDetail
                        failure: sheet.presenter.toolsFailure
                        mark: sheet.presenter.toolsMark
                        checked: sheet.presenter.includeTools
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
                        visible: sheet.presenter.showsToolsRow && refusedRepeater.count > 0

                        Repeater {
                            id: refusedRepeater

                            model: sheet.presenter.refusedTools

                            Item {
                                id: refusedRow

                                required property moveRefusedTool row

                                width: parent.width
                                implicitHeight: Math.max(refusedName.implicitHeight, refusedMark.implicitHeight)

                                Text {
                                    id: refusedName

                                    anchors.left: parent.left
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, refusedRow.width - refusedManager.width
                                                    - refusedReason.width - refusedMark.width - 36)
                                    text: refusedRow.row.name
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
                                    text: refusedRow.row.manager
                                    textFormat: Text.PlainText
                                    color: AppPalette.inkSecondary
                                    font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                                }
                                Text {
                                    id: refusedReason

                                    anchors.left: refusedManager.right
                                    anchors.leftMargin: 8
                                    anchors.baseline: refusedName.baseline
                                    text: refusedRow.row.reason
                                    textFormat: Text.PlainText
                                    color: AppPalette.alert
                                    font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                                }
                                MoveStateMark {
                                    id: refusedMark

                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    mark: "failed"
                                    failure: refusedRow.row.reason
                                }
                            }
                        }
                    }
                    MoveChoiceRow {
                        objectName: "settingsRow"
                        width: choices.width
                        locked: sheet.presenter.isRunning
                        title: qsTranslate("Quillmoss", "My Quillmoss settings")
                        detail: qsTranslate("Quillmoss", "Apps set to manual or ignored, and the colour theme.")
                        checked: sheet.presenter.includeSettings
                        onFlipped: sheet.presenter.flipSettings()
                    }
                }
            }

            Column {
                objectName: "alreadyHere"
                width: parent.width
                visible: sheet.presenter.showsAlreadyHere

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
                        text: sheet.presenter.alreadyHereTitle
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
                    text: sheet.presenter.alreadyHereNames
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
            text: sheet.presenter.hasFile ? sheet.presenter.footerNote : ""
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
            visible: sheet.presenter.hasFile
            title: sheet.presenter.buttonTitle
            kind: sheet.presenter.buttonRole === "background" ? "secondary" : "primary"
            leadingIcon: sheet.presenter.buttonRole === "install" ? "arrow.down.to.line" : ""
            enabled: sheet.presenter.buttonEnabled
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

        required property MoveImportPresenter presenter
        required property string title
        // The group's rows.
        property alias rows: appRows.model
        property bool selectable: false

        spacing: Metrics.spacingSmall
        visible: appRows.count > 0

        Row {
            spacing: Metrics.spacingSmall

            RowCheckbox {
                anchors.verticalCenter: parent.verticalCenter
                visible: group.selectable
                enabled: !group.presenter.isRunning
                checked: group.presenter.allSelected
                onClicked: group.presenter.selectAll()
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
                    id: appRows

                    // A row acts on the group's presenter, handed over as it is made.
                    onItemAdded: function (index, item) {
                        const row = item as MoveAppRow;
                        row.presenter = group.presenter;
                        row.selectable = group.selectable;
                    }

                    MoveAppRow {
                        width: parent.width
                    }
                }
            }
        }
    }
}
