import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// The part of a set-aside app's row that opens the app: its icon, its name and under it its
// bundle id, all of which takes the click. Names and ids are shown as they came.
T.AbstractButton {
    id: label

    property string iconPath
    property string name
    property string bundleId

    implicitWidth: label.contentItem.implicitWidth
    implicitHeight: label.contentItem.implicitHeight
    focusPolicy: Qt.StrongFocus
    Accessible.name: name

    // The control lays the row out over its whole size; the row centres what it holds.
    contentItem: Row {
        spacing: Metrics.spacingLarge

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            path: label.iconPath
            size: 36
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.width - 52)
            spacing: 3

            Text {
                width: parent.width
                text: label.name
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.ink
                font: Typography.font(Typography.ArchivoMedium, Metrics.textCallout)
            }
            Text {
                width: parent.width
                text: label.bundleId
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            }
        }
    }
    background: FlatButtonStyle {
        pressed: label.pressed
    }
}
