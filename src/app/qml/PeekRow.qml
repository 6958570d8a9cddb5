import Quillmoss.Foundation
import QtQuick

// One app of the menu preview: its icon, its name over a detail line, and whatever the host
// puts at the trailing edge. Names and details are shown as they are, never as markup.
//   iconPath  the app bundle's local path
//   name, detail  one line each
//   trailing  the content of the trailing edge
Item {
    id: row

    property string iconPath
    property string name
    property string detail
    default property alias trailing: trailingSlot.data

    implicitHeight: Math.max(icon.height, texts.implicitHeight) + 14

    AppIcon {
        id: icon

        anchors.verticalCenter: parent.verticalCenter
        path: row.iconPath
        size: 24
    }
    Column {
        id: texts

        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: trailingSlot.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1

        Text {
            width: parent.width
            text: row.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Typography.font(Typography.ArchivoMedium, 12.5, Font.Medium)
            color: AppPalette.ink
        }
        Text {
            width: parent.width
            text: row.detail
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
            color: AppPalette.inkSecondary
        }
    }
    Item {
        id: trailingSlot

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
