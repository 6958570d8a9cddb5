import Quillmoss.Foundation
import QtQuick

// Stands for a sheet that is not built yet; the window presents it modally and runs what
// closing the sheet does on `closed`.
//   title   the sheet's title, translated by the user
//   name    the sheet's name in the code (such as "AppDetailView")
//   closed()  the "Close" button was clicked or Escape pressed
Rectangle {
    id: sheet

    property string title
    property string name

    signal closed

    implicitWidth: 520
    implicitHeight: 320
    color: AppPalette.surface
    focus: true

    Keys.onEscapePressed: sheet.closed()

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 28
        spacing: Metrics.spacingSmall

        Text {
            width: parent.width
            text: sheet.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Typography.font(Typography.ArchivoMedium, Metrics.titleCompact, Font.Medium, -0.4)
            color: AppPalette.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: sheet.name
            textFormat: Text.PlainText
            font: Typography.font(Typography.SystemMonospaced, Metrics.textSmall, Font.Normal, 0.22)
            color: AppPalette.inkSecondary
        }
    }

    QMButton {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        kind: "primary"
        title: qsTranslate("Quillmoss", "Close")
        onClicked: sheet.closed()
    }
}
