import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick

// One app of the data-backup review: in choosing mode a box ticked while its data is backed up,
// the app's icon, its name, what keeps it out ("Off", "Too large"), and its size, faint for an
// app that is not copied. A hairline above every row but the first. In choosing mode a tap
// anywhere on the row ticks it.
//   row        the review's line of the app
//   choosing   whether the row has a box
//   first      no hairline above
Item {
    id: item

    required property dataReviewLine row
    property bool choosing: false
    property bool first: true

    signal toggled

    implicitHeight: 8 + 24 + 8 + (first ? 0 : 1)
    height: implicitHeight
    // One element for assistive tools, read as the row reads; in choosing mode it is ticked with
    // its box, which stays inside it.
    Accessible.role: Accessible.ListItem
    Accessible.name: RowSpeech.spoken([row.name, row.tag, row.size])
    Accessible.checkable: item.choosing
    Accessible.checked: item.choosing && row.checked

    Rule {
        visible: !item.first
    }
    MouseArea {
        anchors.fill: parent
        enabled: item.choosing
        onClicked: item.toggled()
    }
    Row {
        id: content

        x: 12
        y: (item.first ? 0 : 1) + 8
        width: item.width - 24
        height: 24
        spacing: Metrics.spacingMedium

        RowCheckbox {
            anchors.verticalCenter: parent.verticalCenter
            visible: item.choosing
            checked: item.row.checked
            name: item.row.name
            onClicked: item.toggled()
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: item.row.iconPath !== ""
            path: item.row.iconPath
            size: 24
            Accessible.ignored: true
        }
        Text {
            id: name

            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, content.width - x - (tag.visible ? tag.width + 12 : 0) - 12 - size.width)
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
            text: item.row.name
            color: item.row.muted ? AppPalette.inkSecondary : AppPalette.ink
            font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge)
        }
        TagCapsule {
            id: tag

            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            text: item.row.tag
            help: item.row.tagHelp

            HoverTip {
                text: tag.help
            }
        }
    }
    MonoValueText {
        id: size

        anchors.right: parent.right
        anchors.rightMargin: 12
        y: content.y + (24 - height) / 2
        width: implicitWidth
        horizontalAlignment: Text.AlignRight
        text: item.row.size
        color: item.row.muted ? AppPalette.inkSecondary : AppPalette.ink
    }
}
