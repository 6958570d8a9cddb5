import Quillmoss.Foundation
import QtQuick

// An app whose offered version was skipped: the app (a click opens it), the installed version,
// "skipped" with the offered one, and "Stop skipping".
//   name, bundleId, iconPath, installedVersion, skippedText   the app's, as its list row holds them
//   select(), restore()   once per click
Item {
    id: skipped

    property string name
    property string bundleId
    property string iconPath
    property string installedVersion
    property string skippedText
    property bool hovering: hover.hovered

    signal select
    signal restore

    implicitWidth: 640
    implicitHeight: Math.max(label.implicitHeight, button.implicitHeight) + 18

    // One element for assistive tools, read as the row reads; the app and the button stay
    // inside it.
    Accessible.role: Accessible.ListItem
    Accessible.name: RowSpeech.spoken([skipped.name, skipped.installedVersion, skipped.skippedText,
                                       button.title])

    HoverHandler {
        id: hover
    }
    Rectangle {
        anchors.fill: parent
        radius: Metrics.radiusRow
        color: skipped.hovering ? AppPalette.hover : "transparent"
    }
    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: Metrics.spacingLarge

        IgnoredAppLabel {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 120 - 150 - button.width - 3 * 16
            iconPath: skipped.iconPath
            name: skipped.name
            bundleId: skipped.bundleId
            onClicked: skipped.select()
        }
        RowValueText {
            anchors.verticalCenter: parent.verticalCenter
            width: 120
            text: skipped.installedVersion
        }
        RowValueText {
            anchors.verticalCenter: parent.verticalCenter
            width: 150
            text: skipped.skippedText
        }
        QMButton {
            id: button

            anchors.verticalCenter: parent.verticalCenter
            kind: "ghost"
            title: qsTranslate("Quillmoss", "Stop skipping")
            onClicked: skipped.restore()
        }
    }
}
