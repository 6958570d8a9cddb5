import Quillmoss.App
import Quillmoss.Foundation
import QtQuick

// The content of the program's own update window: the wordmark over what the window's presenter
// says, the release notes and the two buttons while an update is offered.
Rectangle {
    id: view

    required property SelfUpdateWindow updateWindow

    implicitWidth: 460
    implicitHeight: column.y + column.implicitHeight + 24
    color: AppPalette.canvas

    Image {
        id: logo

        x: 24
        y: 24
        width: 120
        height: 24
        sourceSize.height: 24
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        smooth: true
        source: "image://template/Logo?color=" + encodeURIComponent(AppPalette.ink)
        opacity: view.updateWindow.busy ? 0.6 : 1
        Accessible.role: Accessible.Graphic
        Accessible.name: qsTranslate("Quillmoss", "Quillmoss")
    }

    Column {
        id: column

        x: 24
        y: logo.y + logo.height + 14
        width: view.width - x - 24
        spacing: 12

        Text {
            width: parent.width
            text: view.updateWindow.message
            wrapMode: Text.Wrap
            color: AppPalette.ink
            font: Typography.font(Typography.ArchivoMedium, 14, Font.Medium, 0)
        }

        FooterLink {
            visible: view.updateWindow.offering && String(view.updateWindow.notesUrl) !== ""
            text: qsTranslate("Quillmoss", "Release Notes")
            onClicked: view.updateWindow.openNotes()
        }

        Row {
            visible: view.updateWindow.offering
            spacing: 8
            layoutDirection: Qt.RightToLeft
            width: parent.width

            QMButton {
                anchors.verticalCenter: parent.verticalCenter
                title: view.updateWindow.actionTitle
                kind: "primary"
                onClicked: view.updateWindow.act()
            }

            QMButton {
                anchors.verticalCenter: parent.verticalCenter
                title: view.updateWindow.laterTitle
                kind: "ghost"
                onClicked: view.updateWindow.later()
            }
        }
    }
}
