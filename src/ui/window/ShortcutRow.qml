import Quillmoss.Foundation
import Quillmoss.Window
import QtQuick

// One action's line among the shortcut settings: its title, under it the note naming the
// action that holds the last refused combination, and the recording field at the end.
//   row   the ShortcutRowPresenter of the action
Item {
    id: line

    property ShortcutRowPresenter row: null

    implicitWidth: 420
    implicitHeight: Math.max(titles.implicitHeight, recorder.implicitHeight) + 10

    Column {
        id: titles

        anchors.left: parent.left
        anchors.right: recorder.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingHairline

        Text {
            width: parent.width
            elide: Text.ElideRight
            text: line.row !== null ? line.row.title : ""
            color: AppPalette.ink
            font: Typography.font(Typography.ArchivoRegular, Metrics.textLarge)
        }
        Text {
            objectName: "conflictNote"
            width: parent.width
            visible: text !== ""
            wrapMode: Text.Wrap
            text: line.row !== null ? line.row.conflictNote : ""
            color: AppPalette.accent
            font: Typography.font(Typography.ArchivoRegular, Metrics.textCaption)
        }
    }
    ShortcutRecorder {
        id: recorder

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        row: line.row
    }
}
