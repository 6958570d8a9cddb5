// Before QtQuick, whose own Palette would otherwise stand for the app's.
import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// A labelled menu of options ({value, title} each, as an OptionList gives them) showing the one
// whose value is `selection`; picking one says `activated` with its value.
Item {
    id: row

    property string label
    property string info
    property var options: []
    property var selection
    readonly property int selectedIndex: options.findIndex(option => option.value === selection)

    signal activated(var value)

    implicitWidth: 360
    implicitHeight: Math.max(picker.implicitHeight, labelRow.implicitHeight)

    Row {
        id: labelRow

        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            color: Palette.ink
            font: Typography.font(Typography.ArchivoRegular, 13)
        }
        InfoTip {
            visible: row.info !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: row.info
        }
    }
    MenuPicker {
        id: picker

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        label: row.label
        rows: row.options.map(option => option.title)
        currentIndex: row.selectedIndex
        currentText: row.selectedIndex >= 0 ? row.options[row.selectedIndex].title : ""
        onChosen: index => row.activated(row.options[index].value)
    }
}
