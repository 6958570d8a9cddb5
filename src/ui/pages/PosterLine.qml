import Quillmoss.Foundation
import QtQuick

// The featured critical update near the top of the Updates page: the app's icon, its name with
// the word "critical", one line about the update, and "Install". Dark ink on the accent in both
// appearances. Texts come from data and show as written.
//   name, subline   the app's name and the line under it
//   iconPath        the app bundle whose icon it shows
//   install()       once per press; the line never disables its button
// The width is the host's.
Rectangle {
    id: poster

    property string name
    property string subline
    property string iconPath

    signal install

    implicitWidth: 640
    implicitHeight: Math.max(icon.height, texts.implicitHeight, button.height) + 40
    radius: Metrics.radiusCard
    color: AppPalette.accentFill

    AppIcon {
        id: icon

        x: 24
        anchors.verticalCenter: parent.verticalCenter
        path: poster.iconPath
        size: 44
        Accessible.ignored: true
    }

    Column {
        id: texts

        anchors.left: icon.right
        anchors.leftMargin: 24
        // The row's spacing on both sides of a spacer of at least 16.
        anchors.right: button.left
        anchors.rightMargin: 24 + 16 + 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingTight

        Item {
            width: parent.width
            height: nameText.height

            Text {
                id: nameText

                width: Math.min(implicitWidth, parent.width - criticalLabel.implicitWidth - 12)
                text: poster.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Typography.font(Typography.ArchivoExtraBold, Metrics.titleCompact)
                color: AppPalette.onAccent
            }
            SmallCapsLabel {
                id: criticalLabel

                anchors.left: nameText.right
                anchors.leftMargin: 12
                anchors.baseline: nameText.baseline
                caption: qsTranslate("Quillmoss", "critical")
                color: AppPalette.onAccent
                opacity: 0.75
            }
        }
        Text {
            width: parent.width
            text: poster.subline
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Typography.font(Typography.ArchivoRegular, Metrics.textLarge)
            color: AppPalette.onAccent
        }
    }

    QMButton {
        id: button

        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        kind: "reverse"
        title: qsTranslate("Quillmoss", "Install")
        icon.name: "arrow.down.to.line"
        onClicked: poster.install()
    }
}
