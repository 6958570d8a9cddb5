import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick

// The content of a returned app's card: its icon, that it is back and how old its kept data
// is, "Not now", and "Restore data…" when the data can go back.
//   presenter   the page's BackupsPagePresenter
//   groupId     the returned app
Item {
    id: card

    required property BackupsPagePresenter presenter
    required property string groupId
    // Read again whenever what the store holds changes.
    property returnedAppLine texts: presenter.returnedCard(groupId)

    implicitHeight: Math.max(30, lines.implicitHeight, buttons.implicitHeight)

    Connections {
        target: card.presenter

        function onContentChanged() {
            card.texts = Qt.binding(() => card.presenter.returnedCard(card.groupId));
        }
    }

    AppIcon {
        id: icon

        objectName: "returnedIcon"
        width: 30
        height: 30
        anchors.verticalCenter: parent.verticalCenter
        path: card.texts.iconPath
        size: 30
    }
    Column {
        id: lines

        x: icon.width + 12
        width: Math.max(0, buttons.x - x - 12)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingHairline

        Text {
            objectName: "returnedName"
            width: parent.width
            text: card.texts.nameLine
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppPalette.ink
            font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge)
        }
        Text {
            objectName: "returnedData"
            width: parent.width
            visible: card.texts.dataLine !== ""
            text: card.texts.dataLine
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppPalette.inkBody
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
        }
    }
    Row {
        id: buttons

        x: card.width - width
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingMedium

        QMButton {
            id: notNow

            objectName: "notNow"
            anchors.verticalCenter: parent.verticalCenter
            kind: "ghost"
            title: qsTranslate("Quillmoss", "Not now")
            onClicked: card.presenter.dismissReturn(card.groupId)
        }
        QMButton {
            objectName: "restoreReturned"
            anchors.verticalCenter: parent.verticalCenter
            visible: card.texts.restores
            kind: "primary"
            title: qsTranslate("Quillmoss", "Restore data…")
            onClicked: card.presenter.requestReturnedRestore(card.groupId)
        }
    }
}
