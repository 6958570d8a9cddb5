import Quillmoss.Foundation
import Quillmoss.Move
import QtQuick

// The tools or the settings choice of a move import: its box, title, detail, failure and mark.
// The box is locked while the import runs.
//   title, detail, failure, mark, checked, locked
//   flipped()   the box was clicked
Item {
    id: choice

    property string title
    property string detail
    property string failure
    property string mark
    property bool checked: false
    property bool locked: false

    signal flipped

    implicitHeight: lines.implicitHeight

    RowCheckbox {
        id: box

        y: 1
        name: choice.title
        checked: choice.checked
        enabled: !choice.locked
        onClicked: choice.flipped()
    }
    Column {
        id: lines

        anchors.left: box.right
        anchors.leftMargin: 12
        anchors.right: choiceMark.left
        anchors.rightMargin: 12
        spacing: Metrics.spacingHairline

        Text {
            text: choice.title
            color: AppPalette.ink
            font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge, Font.Medium)
        }
        Text {
            width: parent.width
            text: choice.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppPalette.inkSecondary
            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
        }
        Text {
            width: parent.width
            visible: text !== ""
            text: choice.failure
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppPalette.alert
            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
        }
    }
    MoveStateMark {
        id: choiceMark

        anchors.right: parent.right
        anchors.top: parent.top
        mark: choice.mark
        failure: choice.failure
    }
}
