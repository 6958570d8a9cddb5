import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// "Ignored apps": the import from MacUpdater, then the apps with a skipped version and the apps
// ignored, each with the button that undoes it; a hint when there are none.
//   ignored   the IgnoredAppsPresenter
Column {
    id: content

    property IgnoredAppsPresenter ignored: null

    component AppRow: Item {
        id: appRow

        property string name
        property string note
        property string button
        // The row stands in the block's column, whose presenter it asks.
        readonly property IgnoredAppsPresenter ignored: (parent as IgnoredAppsContent)?.ignored ?? null

        signal undo

        width: parent.width
        implicitHeight: Math.max(nameText.implicitHeight, undoButton.implicitHeight)

        Row {
            id: texts

            anchors.left: parent.left
            anchors.right: undoButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Text {
                id: nameText

                // A long name gives way before the version it was skipped at.
                width: Math.max(0, Math.min(implicitWidth, texts.width - (noteText.visible ? noteText.implicitWidth + texts.spacing : 0)))
                anchors.verticalCenter: parent.verticalCenter
                text: appRow.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppPalette.ink
                font: Typography.font(Typography.ArchivoRegular, 14)
            }
            Text {
                id: noteText

                anchors.verticalCenter: parent.verticalCenter
                visible: appRow.note !== ""
                text: appRow.note
                textFormat: Text.PlainText
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
            }
        }
        QMButton {
            id: undoButton

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            title: appRow.button
            kind: "ghost"
            onClicked: appRow.undo()
        }
    }

    spacing: 12

    QMButton {
        objectName: "importFromMacUpdater"
        title: qsTranslate("Quillmoss", "Import from MacUpdater…")
        kind: "compact"
        onClicked: if (content.ignored !== null) content.ignored.importFromMacUpdater()
    }
    Repeater {
        model: content.ignored !== null ? content.ignored.skippedRows : null

        AppRow {
            required property ignoredAppRow row

            name: row.name
            note: row.skippedText
            button: qsTranslate("Quillmoss", "Stop skipping")
            onUndo: ignored.stopSkipping(row.id)
        }
    }
    Repeater {
        model: content.ignored !== null ? content.ignored.ignoredRows : null

        AppRow {
            required property ignoredAppRow row

            name: row.name
            button: qsTranslate("Quillmoss", "Stop ignoring")
            onUndo: ignored.stopIgnoring(row.id)
        }
    }
    Text {
        visible: content.ignored === null || content.ignored.showsHint
        width: parent.width
        wrapMode: Text.Wrap
        text: qsTranslate("Quillmoss", "Open an app’s details to ignore it or skip one version.")
        color: AppPalette.inkSecondary
        font: Typography.font(Typography.ArchivoRegular, 13)
    }
}
