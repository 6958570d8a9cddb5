import Quillmoss.Foundation
import QtQuick

// The leading part of a Permissions row: the permission's name, then an (i) that says what it
// is for.
Row {
    id: label

    property string title
    property string detail

    spacing: 8

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: label.title
        textFormat: Text.PlainText
        font: Typography.font(Typography.ArchivoRegular, 14)
        color: AppPalette.ink
    }
    InfoTip {
        anchors.verticalCenter: parent.verticalCenter
        text: label.detail
    }
}
