import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// One entry of the History page: the app's icon (or a symbol for what is gone or is no app),
// its name, a line of glyphs and words that says what happened, and the time; expanded, a
// second line spells the entry out. A click runs `activated`; the context menu, when the row
// has one, runs `menuChosen`.
//   menuTitle  the context menu's only item; none when empty
Item {
    id: historyRow

    required property historyLine row
    property string menuTitle
    readonly property bool hovering: hover.hovered

    signal activated
    signal menuChosen

    // A glyph of the status line; one without a symbol is not drawn.
    component RowGlyph: StatusGlyph {
        property historyGlyph glyph

        anchors.verticalCenter: parent.verticalCenter
        visible: symbol !== ""
        symbol: glyph.symbol
        label: glyph.label
        tint: glyph.tint
        fill: glyph.fill
    }

    implicitWidth: 760
    implicitHeight: column.implicitHeight + 16

    // One element for assistive tools, read as the row reads: the app, its marks and outcome,
    // the time and the detail line. The row's button inside keeps the title and the hint.
    Accessible.role: Accessible.ListItem
    Accessible.name: {
        const entry = row;
        const outcome = entry.outcome;
        return RowSpeech.spoken([entry.title, entry.removed ? qsTranslate("Quillmoss", "Removed") : "",
                                 entry.glyph.label, outcome.versionChange
                                 ? RowSpeech.versionChange(outcome.from, outcome.text) : outcome.text,
                                 entry.verification.label, outcome.pointer, entry.trigger.label,
                                 entry.note.label, entry.time, entry.detail]);
    }
    // A row whose bubble shows lies over the rows below it.
    z: hovering ? 1 : 0

    HoverHandler {
        id: hover
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: historyRow.menuTitle !== ""
        onTapped: menu.popup()
    }
    Rectangle {
        anchors.fill: parent
        radius: Metrics.radiusRow
        color: historyRow.hovering ? AppPalette.hover : "transparent"
    }
    T.AbstractButton {
        id: button

        anchors.fill: parent
        focusPolicy: Qt.StrongFocus
        Accessible.name: historyRow.row.title
        Accessible.description: historyRow.row.hint
        onClicked: historyRow.activated()

        FocusRing {
            focused: button.visualFocus
            inset: -3
            radius: Metrics.radiusRow
        }
    }
    Column {
        id: column

        x: 12
        y: 8
        width: parent.width - 24
        spacing: Metrics.spacingTight

        Item {
            width: parent.width
            height: 28

            // The icon, or the symbol of what is not found.
            Item {
                width: 28
                height: 28

                AppIcon {
                    anchors.fill: parent
                    visible: historyRow.row.iconPath !== ""
                    path: historyRow.row.iconPath
                    size: 28
                }
                Rectangle {
                    anchors.fill: parent
                    visible: historyRow.row.iconPath === ""
                    radius: Metrics.radiusChip
                    color: AppPalette.control

                    SymbolImage {
                        anchors.centerIn: parent
                        name: historyRow.row.placeholderSymbol
                        size: 13
                        weight: "medium"
                        color: AppPalette.inkSecondary
                    }
                }
            }
            Row {
                x: 40
                width: 180
                height: 28
                spacing: Metrics.spacingSmall
                clip: true

                Text {
                    id: title

                    objectName: "historyTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 180 - (removed.visible ? removed.implicitWidth + 8 : 0))
                    text: historyRow.row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: historyRow.row.removed ? AppPalette.inkSecondary : AppPalette.ink
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge)
                }
                Text {
                    id: removed

                    objectName: "removedMark"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: historyRow.row.removed
                    text: qsTranslate("Quillmoss", "Removed")
                    color: AppPalette.inkSecondary
                    font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                }
            }
            Row {
                id: status

                objectName: "statusLine"
                x: 232
                width: parent.width - 232 - time.implicitWidth - 12
                height: 28
                spacing: Metrics.spacingSmall

                RowGlyph {
                    glyph: historyRow.row.glyph
                }
                ChangedVersion {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: historyRow.row.outcome.versionChange
                    installed: historyRow.row.outcome.from
                    offered: historyRow.row.outcome.text
                }
                MonoValueText {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: historyRow.row.outcome.value
                    text: historyRow.row.outcome.text
                    color: AppPalette[historyRow.row.outcome.color]
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: historyRow.row.outcome.sentence
                    text: historyRow.row.outcome.text
                    textFormat: Text.PlainText
                    color: AppPalette.ink
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
                }
                RowGlyph {
                    glyph: historyRow.row.verification
                }
                Text {
                    objectName: "pointer"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: text !== ""
                    text: historyRow.row.outcome.pointer
                    color: AppPalette.accent
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
                }
                RowGlyph {
                    glyph: historyRow.row.trigger
                }
                RowGlyph {
                    glyph: historyRow.row.note
                }
            }
            Text {
                id: time

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: historyRow.row.time
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            }
        }
        // The list's spring opens and closes it.
        SpringReveal {
            objectName: "detailReveal"
            x: 232
            width: parent.width - 232
            open: historyRow.row.expanded

            Text {
                objectName: "detailLine"
                width: parent.width
                text: historyRow.row.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
            }
        }
    }
    Controls.Menu {
        id: menu

        Controls.MenuItem {
            text: historyRow.menuTitle
            onTriggered: historyRow.menuChosen()
        }
    }
}
