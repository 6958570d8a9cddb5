import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// One source line: a fixed line (its title, its help, and the built-in mark or a status at the
// end) while `locked`, else a switch with an optional status at the end.
Item {
    id: row

    property bool locked: false
    property string title
    property string info
    property bool isOn: false
    property string status
    property bool builtIn: false

    signal toggled(bool value)

    implicitWidth: 360
    implicitHeight: Math.max(toggle.visible ? toggle.implicitHeight : label.implicitHeight, 22)

    Toggle34 {
        id: toggle

        visible: !row.locked
        anchors.left: parent.left
        anchors.right: statusText.visible ? statusText.left : parent.right
        anchors.rightMargin: statusText.visible ? 12 : 0
        anchors.verticalCenter: parent.verticalCenter
        label: row.title
        info: row.info
        isOn: row.isOn
        onToggled: value => row.toggled(value)
    }
    Row {
        id: label

        visible: row.locked
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            color: AppPalette.ink
            font: Typography.font(Typography.ArchivoRegular, 14)
        }
        InfoTip {
            visible: row.info !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: row.info
        }
    }
    BuiltInMark {
        visible: row.locked && row.builtIn
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        id: statusText

        visible: !row.builtIn && (row.locked || row.status !== "")
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.status !== "" ? row.status : qsTranslate("Quillmoss", "Unavailable")
        color: AppPalette.inkSecondary
        font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
    }
}
