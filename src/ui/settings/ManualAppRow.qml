import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick
import QtQuick.Templates as T

// An app kept manual: its icon, its name and the button that lets it update on its own again.
//   row   the app
Item {
    id: manualRow

    required property manualAppEntry row
    readonly property string name: row.name
    readonly property alias removeButton: remove

    signal removed()

    implicitWidth: 360
    implicitHeight: 22 + 10

    AppIcon {
        id: icon

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        path: manualRow.row.path
        size: 22
        Accessible.ignored: true
    }
    Text {
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: remove.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: manualRow.name
        color: AppPalette.ink
        font: Typography.font(Typography.ArchivoRegular, 14)
    }
    T.AbstractButton {
        id: remove

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 22
        implicitHeight: 22
        hoverEnabled: true
        Accessible.name: qsTranslate("Quillmoss", "Allow automatic updates for %1").arg(manualRow.name)
        onClicked: manualRow.removed()

        background: Rectangle {
            radius: Metrics.radiusButton
            color: remove.hovered ? AppPalette.hover : "transparent"
        }
        contentItem: Item {
            SymbolImage {
                anchors.centerIn: parent
                name: "xmark"
                size: 10
                weight: "semibold"
                color: remove.hovered ? AppPalette.ink : AppPalette.inkSecondary
            }
        }
        HoverTip {
            text: remove.Accessible.name
        }
    }
}
