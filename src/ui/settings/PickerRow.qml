import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick
import QtQuick.Templates as T

// One app the picker offers: its icon and name on a row that washes while hovered.
//   row   the app
T.AbstractButton {
    id: button

    required property manualAppEntry row
    property bool hovering: hovered

    implicitWidth: 256
    implicitHeight: 34
    hoverEnabled: true
    Accessible.name: row.name

    background: Rectangle {
        radius: Metrics.radiusRow
        color: button.hovering ? AppPalette.hover : "transparent"
    }
    contentItem: Row {
        leftPadding: 8
        rightPadding: 8
        spacing: 8

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            path: button.row.path
            size: 20
            Accessible.ignored: true
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: button.width - 16 - 28
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: button.row.name
            color: AppPalette.ink
            font: Typography.font(Typography.ArchivoRegular, 13)
        }
    }
}
