import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick

// One dated line of an open group: its date, version and "latest" tag, what it holds, the
// folder button that shows its contents, its size and its one action.
//   entry      the presenter's line of the entry
//   busy       the app's data or reinstall runs: the action is disabled, the folder is not
//   toggled(), acted()
Item {
    id: row

    required property backupEntryLine entry
    property bool busy: false
    readonly property bool expanded: entry.expanded
    readonly property string action: entry.action

    signal toggled
    signal acted

    implicitHeight: Math.max(texts.implicitHeight, 24, actionButton.visible ? actionButton.implicitHeight : 0)
    // One element for assistive tools, read as the row reads; the folder and the action stay
    // inside it.
    Accessible.role: Accessible.ListItem
    Accessible.name: RowSpeech.spoken([entry.date, entry.version, entry.latest ? qsTranslate("Quillmoss", "latest") : "",
                                       entry.note, entry.size, action])

    Column {
        id: texts

        width: row.width - 12 - (folder.visible ? 24 + 12 : 0) - 64
               - (actionButton.visible ? actionButton.implicitWidth + 12 : 0)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingHairline

        Row {
            width: parent.width
            spacing: Metrics.spacingSmall

            Text {
                id: dateText

                objectName: "entryDate"
                anchors.verticalCenter: parent.verticalCenter
                text: row.entry.date
                textFormat: Text.PlainText
                color: AppPalette.ink
                font: Typography.font(Typography.ArchivoMedium, Metrics.textBody)
            }
            MonoValueText {
                objectName: "entryVersion"
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                width: Math.min(implicitWidth, Math.max(0, parent.width - dateText.width - latestText.width - 16))
                text: row.entry.version
                color: AppPalette.inkSecondary
            }
            Text {
                id: latestText

                objectName: "entryLatest"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.entry.latest
                // From the entry, not from `visible`: a row still opening is not yet visible.
                width: row.entry.latest ? implicitWidth : 0
                text: qsTranslate("Quillmoss", "latest")
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            }
        }
        Text {
            objectName: "entryNote"
            width: parent.width
            visible: text !== ""
            text: row.entry.note
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AppPalette.inkSecondary
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
        }
    }
    MouseArea {
        id: folder

        objectName: "whatsInside"
        x: texts.width + 12
        width: 24
        height: 24
        anchors.verticalCenter: parent.verticalCenter
        visible: row.entry.hasContents
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        Accessible.role: Accessible.Button
        Accessible.name: qsTranslate("Quillmoss", "What’s inside")
        onClicked: row.toggled()

        SymbolImage {
            anchors.centerIn: parent
            name: row.expanded ? "folder.fill" : "folder"
            size: 12
            weight: "medium"
            color: row.expanded ? AppPalette.ink : AppPalette.inkSecondary
        }
        HoverTip {
            text: qsTranslate("Quillmoss", "What’s inside")
        }
    }
    Text {
        objectName: "entrySize"
        x: texts.width + 12 + (folder.visible ? 24 + 12 : 0)
        width: 64
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: row.entry.size
        textFormat: Text.PlainText
        color: AppPalette.inkSecondary
        font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
    }
    QMButton {
        id: actionButton

        objectName: "entryAction"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: row.action !== ""
        kind: "compact"
        title: row.action
        enabled: !row.busy
        onClicked: row.acted()
    }
}
