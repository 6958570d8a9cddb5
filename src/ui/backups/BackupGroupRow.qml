import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick
import QtQuick.Templates as T

// One app's backups collapsed to a row: its icon, its name and what the store holds for it (or
// what runs for it now), a tag for removed and returned apps, and the chevron that turns down
// while the group is open. The whole row takes the tap. While the page selects, a checkbox
// leads the row and the chevron is gone; the box's own click is `selectionToggled`.
//   row         the presenter's row of the group
//   tileColor   the dashed tile's fill, greyed by the page for a removed app
Item {
    id: groupRow

    required property backupGroupLine row
    property color tileColor: AppPalette.control
    readonly property bool installed: row.installed
    readonly property bool open: row.open
    readonly property bool selecting: row.selecting
    readonly property string stateText: open ? qsTranslate("Quillmoss", "Expanded") : qsTranslate("Quillmoss", "Collapsed")

    signal clicked
    signal selectionToggled

    implicitHeight: button.implicitHeight
    // One element for assistive tools, read as the row reads; the row's button inside keeps the
    // app's name, so the group is found by it.
    Accessible.role: Accessible.ListItem
    Accessible.name: RowSpeech.spoken([row.name, row.detailLine, row.tag])
    Accessible.description: stateText
    Accessible.selectable: selecting
    Accessible.selected: selecting && row.selected

    T.AbstractButton {
        id: button

        width: groupRow.width
        implicitHeight: content.implicitHeight + 24
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: groupRow.row.name
        Accessible.description: groupRow.stateText
        onClicked: groupRow.clicked()
    }
    Row {
        id: content

        x: 12
        y: 12
        width: groupRow.width - 24
        spacing: Metrics.spacingMedium

        RowCheckbox {
            id: checkbox

            objectName: "rowCheckbox"
            anchors.verticalCenter: parent.verticalCenter
            visible: groupRow.selecting
            checked: groupRow.row.selected
            name: groupRow.row.name
            onClicked: groupRow.selectionToggled()
        }
        Item {
            id: icon

            objectName: "groupIcon"
            width: 30
            height: 30
            anchors.verticalCenter: parent.verticalCenter
            opacity: groupRow.installed ? 1.0 : 0.55

            AppIcon {
                anchors.fill: parent
                visible: groupRow.installed
                path: groupRow.installed ? groupRow.row.iconPath : ""
                size: 30
            }
            Image {
                objectName: "keptIcon"
                anchors.fill: parent
                visible: !groupRow.installed && String(source) !== ""
                source: !groupRow.installed ? groupRow.row.keptIcon : ""
                fillMode: Image.Stretch
                smooth: true
                mipmap: true
            }
            Rectangle {
                objectName: "dashedTile"
                anchors.fill: parent
                visible: !groupRow.installed && groupRow.row.keptIcon === ""
                radius: Metrics.radiusChip
                color: groupRow.tileColor

                SymbolImage {
                    anchors.centerIn: parent
                    name: "app.dashed"
                    size: 13
                    weight: "medium"
                    color: AppPalette.inkSecondary
                }
            }
        }
        Column {
            width: content.width - 30 - tagText.width - (groupRow.selecting ? checkbox.width : chevron.width)
                   - content.spacing * 3
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.spacingHairline

            Text {
                objectName: "groupName"
                width: parent.width
                text: groupRow.row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppPalette.ink
                font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge)
            }
            Text {
                objectName: "detailLine"
                width: parent.width
                text: groupRow.row.detailLine
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: AppPalette.inkSecondary
                font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
            }
        }
        Text {
            id: tagText

            objectName: "groupTag"
            anchors.verticalCenter: parent.verticalCenter
            width: text === "" ? 0 : implicitWidth
            text: groupRow.row.tag
            textFormat: Text.PlainText
            color: AppPalette.inkSecondary
            font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)

            HoverTip {
                enabled: tagText.text !== ""
                text: groupRow.row.tagHelp
            }
        }
        SymbolImage {
            id: chevron

            objectName: "chevron"
            anchors.verticalCenter: parent.verticalCenter
            visible: !groupRow.selecting
            name: "chevron.right"
            size: 10
            weight: "semibold"
            color: AppPalette.inkSecondary
            rotation: groupRow.open ? 90 : 0

            // The page's spring for opening and closing a group.
            Behavior on rotation {
                enabled: !Motion.reduceMotion

                NumberAnimation {
                    duration: Motion.springMilliseconds(0.24)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.spring(0.24)
                }
            }
        }
    }
}
