import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T

// One entry of the History page: the app's icon (or a symbol for what is gone or is no app),
// its name, a line of glyphs and words that says what happened, and the time; expanded, a
// second line spells the entry out. A click runs `activated`; the context menu, when the row
// has one, runs `menuChosen`.
//   row        a HistoryRowPresenter row map (with `expanded` and `hasMenu`, and the menu's title)
//   menuTitle  the context menu's only item; none when empty
Item {
    id: historyRow

    property var row: null
    property string menuTitle
    readonly property bool hovering: hover.hovered

    signal activated
    signal menuChosen

    implicitWidth: 760
    implicitHeight: column.implicitHeight + 16

    // One element for assistive tools, read as the row reads: the app, its marks and outcome,
    // the time and the detail line. The row's button inside keeps the title and the hint.
    Accessible.role: Accessible.ListItem
    Accessible.name: {
        const entry = row;
        if (entry === null)
            return "";
        const outcome = entry.outcome;
        return RowSpeech.spoken([entry.title, entry.removed ? qsTranslate("Quillmoss", "Removed") : "",
                                 entry.glyph?.label ?? "", outcome.form === "versionChange"
                                 ? RowSpeech.versionChange(outcome.from, outcome.text) : outcome.text,
                                 entry.verification?.label ?? "", outcome.pointer, entry.trigger?.label ?? "",
                                 entry.note?.label ?? "", entry.time, entry.detail]);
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
        Accessible.name: historyRow.row !== null ? historyRow.row.title : ""
        Accessible.description: historyRow.row !== null ? historyRow.row.hint : ""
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
        visible: historyRow.row !== null

        Item {
            width: parent.width
            height: 28

            // The icon, or the symbol of what is not found.
            Item {
                width: 28
                height: 28

                AppIcon {
                    anchors.fill: parent
                    visible: historyRow.row !== null && historyRow.row.iconPath !== ""
                    path: historyRow.row !== null ? historyRow.row.iconPath : ""
                    size: 28
                }
                Rectangle {
                    anchors.fill: parent
                    visible: historyRow.row !== null && historyRow.row.iconPath === ""
                    radius: Metrics.radiusChip
                    color: AppPalette.control

                    SymbolImage {
                        anchors.centerIn: parent
                        name: historyRow.row !== null ? historyRow.row.placeholderSymbol : ""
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
                    text: historyRow.row !== null ? historyRow.row.title : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: historyRow.row !== null && historyRow.row.removed ? AppPalette.inkSecondary : AppPalette.ink
                    font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge)
                }
                Text {
                    id: removed

                    objectName: "removedMark"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: historyRow.row !== null && historyRow.row.removed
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

                StatusGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: historyRow.row !== null ? historyRow.row.glyph : null
                }
                ChangedVersion {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: historyRow.row !== null && historyRow.row.outcome.form === "versionChange"
                    installed: visible ? historyRow.row.outcome.from : ""
                    offered: visible ? historyRow.row.outcome.text : ""
                }
                MonoValueText {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: historyRow.row !== null && historyRow.row.outcome.form === "value"
                    text: visible ? historyRow.row.outcome.text : ""
                    color: visible ? AppPalette[historyRow.row.outcome.color] : AppPalette.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: historyRow.row !== null && historyRow.row.outcome.form === "sentence"
                    text: visible ? historyRow.row.outcome.text : ""
                    textFormat: Text.PlainText
                    color: AppPalette.ink
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
                }
                StatusGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: glyph !== null
                    glyph: historyRow.row !== null && historyRow.row.verification !== undefined ? historyRow.row.verification
                                                                                                : null
                }
                Text {
                    objectName: "pointer"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: text !== ""
                    text: historyRow.row !== null ? historyRow.row.outcome.pointer : ""
                    color: AppPalette.accent
                    font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
                }
                StatusGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: glyph !== null
                    glyph: historyRow.row !== null && historyRow.row.trigger !== undefined ? historyRow.row.trigger : null
                }
                StatusGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: glyph !== null
                    glyph: historyRow.row !== null && historyRow.row.note !== undefined ? historyRow.row.note : null
                }
            }
            Text {
                id: time

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: historyRow.row !== null ? historyRow.row.time : ""
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            }
        }
        // The list's spring opens and closes it.
        SpringReveal {
            objectName: "detailReveal"
            x: 232
            width: parent.width - 232
            open: historyRow.row !== null && historyRow.row.expanded

            Text {
                objectName: "detailLine"
                width: parent.width
                text: historyRow.row !== null ? historyRow.row.detail : ""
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
