import Quillmoss.Foundation
import QtQuick

// The top of a sheet: the logo in ink, and when `closeAction` is given a close button at the
// trailing edge that runs it; a hairline beneath.
Item {
    id: bar

    property var closeAction: null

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
            visible: typeof bar.closeAction === "function"
            onClicked: bar.closeAction()
        }
    }
    Rule {
        id: rule

        y: row.height
        width: bar.width
        weight: 1
    }
}
