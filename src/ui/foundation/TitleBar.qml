import Quillmoss.Foundation
import QtQuick

// The top of a sheet: the logo in ink, and when `closable` a close button at the trailing edge
// whose click is `closeClicked`; a hairline beneath.
Item {
    id: bar

    property bool closable: false

    signal closeClicked

    implicitWidth: 32 + logo.width + 16 + (close.visible ? close.width : 0)
    implicitHeight: row.height + rule.height

    Item {
        id: row

        width: bar.width
        height: 72

        Image {
            id: logo

            x: 32
            anchors.verticalCenter: parent.verticalCenter
            height: 40
            sourceSize.height: 40
            fillMode: Image.PreserveAspectFit
            smooth: true
            source: "image://template/Logo?color=" + encodeURIComponent(AppPalette.ink)
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTranslate("Quillmoss", "Quillmoss")
        }
        CloseButton {
            id: close

            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.closable
            onClicked: bar.closeClicked()
        }
    }
    Rule {
        id: rule

        y: row.height
        width: bar.width
        weight: 1
    }
}
