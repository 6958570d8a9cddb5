import Quillmoss.Foundation
import QtQuick

// An ignored app: its selection box, the app (a click opens it), the installed version and
// "Stop ignoring". The box and the app each answer only their own clicks.
//   name, bundleId, iconPath, installedVersion   the app's, as its list row holds them
//   isSelected   the app is in the page's selection
//   toggle(), select(), restore()   once per click
Item {
    id: ignored

    property string name
    property string bundleId
    property string iconPath
    property string installedVersion
    property bool isSelected: false
    property bool hovering: hover.hovered

    signal toggle
    signal select
    signal restore

    implicitWidth: 640
    implicitHeight: Math.max(label.implicitHeight, button.implicitHeight) + 18

    // One element for assistive tools, read as the row reads; the box, the app and the button
    // stay inside it.
    Accessible.role: Accessible.ListItem
    Accessible.name: RowSpeech.spoken([ignored.name, ignored.installedVersion, button.title])
    Accessible.selectable: true
    Accessible.selected: isSelected

    HoverHandler {
        id: hover
    }
    Rectangle {
        anchors.fill: parent
        radius: Metrics.radiusRow
        color: ignored.hovering ? AppPalette.hover : "transparent"
    }
    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: Metrics.spacingLarge

        RowCheckbox {
            objectName: "selectBox"
            anchors.verticalCenter: parent.verticalCenter
            checked: ignored.isSelected
            name: ignored.name
            onClicked: ignored.toggle()
        }
        IgnoredAppLabel {
            id: label

            objectName: "appLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 16 - 120 - button.width - 3 * 16
            iconPath: ignored.iconPath
            name: ignored.name
            bundleId: ignored.bundleId
            onClicked: ignored.select()
        }
        RowValueText {
            anchors.verticalCenter: parent.verticalCenter
            width: 120
            text: ignored.installedVersion
        }
        QMButton {
            id: button

            objectName: "restoreButton"
            anchors.verticalCenter: parent.verticalCenter
            kind: "secondary"
            title: qsTranslate("Quillmoss", "Stop ignoring")
            onClicked: ignored.restore()
        }
    }
}
