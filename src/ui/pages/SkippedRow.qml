import Quillmoss.Foundation
import QtQuick

// An app whose offered version was skipped: the app (a click opens it), the installed version,
// "skipped" with the offered one, and "Stop skipping".
//   row   {appId, name, bundleId, iconPath, installedVersion, skippedText}
//   select(), restore()   once per click
Item {
    id: skipped

    property var row: ({})
    property bool hovering: hover.hovered

    signal select
    signal restore

    implicitWidth: 640
    implicitHeight: Math.max(label.implicitHeight, button.implicitHeight) + 18

    // One element for assistive tools, read as the row reads; the app and the button stay
    // inside it.
    Accessible.role: Accessible.ListItem
    Accessible.name: RowSpeech.spoken([row.name ?? "", row.installedVersion ?? "", row.skippedText ?? "",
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
            iconPath: skipped.row.iconPath ?? ""
            name: skipped.row.name ?? ""
            bundleId: skipped.row.bundleId ?? ""
            onClicked: skipped.select()
        }
        RowValueText {
            anchors.verticalCenter: parent.verticalCenter
            width: 120
            text: skipped.row.installedVersion ?? ""
        }
        RowValueText {
            anchors.verticalCenter: parent.verticalCenter
            width: 150
            text: skipped.row.skippedText ?? ""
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
