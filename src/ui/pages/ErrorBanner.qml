import Quillmoss.Foundation
import QtQuick

// The last error of something the user asked for, under the page's headline: the message as it
// came (never read as markup), "Open in Terminal" when the failed work can go on there, and
// "Dismiss". It only reports the clicks.
//   message           the error's text
//   offersTerminal    shows "Open in Terminal"
//   openTerminal(), dismiss()   once per click
// The width is the host's; the message wraps in what the buttons leave it.
Rectangle {
    id: banner

    property string message
    property bool offersTerminal: false

    signal openTerminal
    signal dismiss

    implicitWidth: 640
    implicitHeight: Math.max(symbol.height, messageText.implicitHeight, buttons.height) + 24
    radius: Metrics.radiusRow
    color: AppPalette.surface
    border.width: 1
    border.color: AppPalette.border
    Accessible.role: Accessible.StaticText
    Accessible.name: message

    SymbolImage {
        id: symbol

        x: 24
        anchors.verticalCenter: parent.verticalCenter
        name: "exclamationmark.circle.fill"
        size: 16
        weight: "medium"
        color: AppPalette.alert
        Accessible.ignored: true
    }

    Text {
        id: messageText

        anchors.left: symbol.right
        anchors.leftMargin: 16
        // The row's spacing on both sides of a spacer of at least 16.
        anchors.right: buttons.left
        anchors.rightMargin: 16 + 16 + 16
        anchors.verticalCenter: parent.verticalCenter
        text: banner.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge)
        color: AppPalette.ink
    }

    Row {
        id: buttons

        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingLarge

        QMButton {
            objectName: "openTerminal"
            anchors.verticalCenter: parent.verticalCenter
            visible: banner.offersTerminal
            kind: "secondary"
            title: qsTranslate("Quillmoss", "Open in Terminal")
            onClicked: banner.openTerminal()
        }
        QMButton {
            objectName: "dismiss"
            anchors.verticalCenter: parent.verticalCenter
            kind: "ghost"
            title: qsTranslate("Quillmoss", "Dismiss")
            onClicked: banner.dismiss()
        }
    }
}
