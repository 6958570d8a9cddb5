import Quillmoss.Foundation
import QtQuick

// What ends a row of the menu preview, by the row's kind: a download's progress with its stop,
// "Waiting", or the update button. A picture only.
//   kind   0 downloading, 1 waiting, 2 offering an update
Item {
    id: mark

    property int kind: 0
    readonly property Item shown: [downloading, waiting, offering][kind]

    implicitWidth: shown.width
    implicitHeight: shown.height

    Row {
        id: downloading

        visible: mark.kind === 0
        spacing: 8

        ProgressCapsule {
            anchors.verticalCenter: parent.verticalCenter
            width: 72
            height: 6
            fraction: 0.42
            track: AppPalette.controlStrong
            fill: AppPalette.accent
        }
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "xmark"
            size: 9
            weight: "semibold"
            color: AppPalette.inkSecondary
        }
    }
    Text {
        id: waiting

        visible: mark.kind === 1
        text: qsTranslate("Quillmoss", "Waiting")
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, 11, Font.Normal, 0.22)
        color: AppPalette.inkSecondary
    }
    Rectangle {
        id: offering

        visible: mark.kind === 2
        width: update.implicitWidth + 18
        height: 22
        radius: Metrics.radiusButton
        color: AppPalette.accentWash

        Row {
            id: update

            anchors.centerIn: parent
            spacing: 5

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.down.to.line"
                size: 9
                weight: "semibold"
                color: AppPalette.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTranslate("Quillmoss", "Update")
                textFormat: Text.PlainText
                font: Typography.font(Typography.ArchivoMedium, 11.5, Font.Medium)
                color: AppPalette.accent
            }
        }
    }
}
