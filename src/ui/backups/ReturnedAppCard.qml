import Quillmoss.Foundation
import QtQuick

// The content of a returned app's card: its icon, that it is back and how old its kept data
// is, "Not now", and "Restore data…" when the data can go back.
//   presenter   the page's BackupsPagePresenter; empty without it
//   groupId     the returned app
Item {
    id: card

    property QtObject presenter: null
    property string groupId
    property var texts: presenter !== null && groupId !== "" ? presenter.returnedCard(groupId) : ({})
    readonly property string dataLine: texts.dataLine !== undefined ? texts.dataLine : ""

    implicitHeight: Math.max(30, lines.implicitHeight, buttons.implicitHeight)

    // The card is read again whenever the page changes.
    Connections {
        target: card.presenter

        function onChanged() {
            card.texts = Qt.binding(() => card.presenter !== null && card.groupId !== ""
                                    ? card.presenter.returnedCard(card.groupId) : ({}));
        }
    }

    AppIcon {
        id: icon

        objectName: "returnedIcon"
        width: 30
        height: 30
        anchors.verticalCenter: parent.verticalCenter
        path: card.texts.iconPath !== undefined ? card.texts.iconPath : ""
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
            text: card.texts.nameLine !== undefined ? card.texts.nameLine : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppPalette.ink
            font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge)
        }
        Text {
            objectName: "returnedData"
            width: parent.width
            visible: card.dataLine !== ""
            text: card.dataLine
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
            visible: card.texts.restores === true
            kind: "primary"
            title: qsTranslate("Quillmoss", "Restore data…")
            onClicked: card.presenter.requestReturnedRestore(card.groupId)
        }
    }
}
