import Quillmoss.Foundation
import Quillmoss.Settings
import QtQml.Models
import QtQuick

// A labelled menu of the rows of an OptionList (`options`),
// showing the one whose value is `selection`; picking one says `activated` with its value.
Item {
    id: row

    property string label
    property string info
    property OptionList options: null
    property var selection
    // The options' rows as objects of their roles, in order; each reads its title again when it changes.
    readonly property var optionRows: {
        const rows = [];
        for (let i = 0; i < optionReader.count; ++i)
            rows.push(optionReader.objectAt(i));
        return rows;
    }
    readonly property int selectedIndex: optionRows.findIndex(option => option !== null && option.row.value === selection)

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
            color: AppPalette.ink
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
        rows: row.optionRows.map(option => option !== null ? option.row.title : "")
        currentIndex: row.selectedIndex
        currentText: row.selectedIndex >= 0 ? row.optionRows[row.selectedIndex].row.title : ""
        onChosen: index => row.activated(row.optionRows[index].row.value)
    }
    Instantiator {
        id: optionReader

        model: row.options !== null ? row.options.options : null

        delegate: QtObject {
            required property optionRow row
        }
    }
}
