import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick
import QtQuick.Templates as T

// "Updated recently": the apps updated this week, newest first, one line each with the app's
// icon and name, the version change and the day, and a link to the full history.
//   entries        a model with the roles entryId, name, from, to, day, iconPath and
//                  changeLabel, in order; an empty iconPath leaves a clear square where the
//                  icon goes
//   viewHistory()  once per click on "View history"
// The width is the host's.
Rectangle {
    id: card

    property RecentUpdateListModel entries: null

    signal viewHistory

    implicitWidth: 640
    implicitHeight: stack.implicitHeight + 24
    radius: Metrics.radiusCard
    color: AppPalette.surface
    border.width: 1
    border.color: AppPalette.border

    Column {
        id: stack

        x: 24
        y: 12
        width: card.width - 48

        Item {
            width: parent.width
            height: Math.max(caption.height, historyLink.height) + 12

            SmallCapsLabel {
                id: caption

                x: 12
                anchors.verticalCenter: historyLink.verticalCenter
                width: Math.min(implicitWidth, historyLink.x - x - 8)
                caption: qsTranslate("Quillmoss", "Updated recently")
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            T.AbstractButton {
                id: historyLink

                objectName: "viewHistory"
                anchors.right: parent.right
                anchors.rightMargin: 12
                implicitWidth: linkLabel.implicitWidth
                implicitHeight: linkLabel.implicitHeight
                text: linkLabel.text
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                onClicked: card.viewHistory()

                TextLinkButtonStyle {
                    id: linkStyle

                    anchors.fill: parent
                    pressed: historyLink.pressed
                    hovering: historyLink.hovered
                    focused: historyLink.visualFocus
                    rest: AppPalette.inkSecondary
                    hover: AppPalette.ink
                    ringRadius: Metrics.radiusTiny

                    Text {
                        id: linkLabel

                        text: qsTranslate("Quillmoss", "View history")
                        font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
                        color: linkStyle.color
                    }
                }
            }
        }
        Rule {
            width: parent.width
        }
        Repeater {
            id: lines

            model: card.entries

            Column {
                id: line

                required property int index
                required property string name
                required property string from
                required property string to
                required property string day
                required property string iconPath
                required property string changeLabel

                width: parent?.width ?? 0

                // A hairline between each line and the one before it.
                Rule {
                    width: parent.width
                    visible: line.index > 0
                }
                Item {
                    objectName: "recentLine"
                    width: parent.width
                    height: Math.max(28, name.implicitHeight, change.height, day.implicitHeight) + 16
                    Accessible.role: Accessible.ListItem
                    Accessible.name: RowSpeech.spoken([line.name, line.changeLabel, line.day])

                    Item {
                        id: iconSquare

                        objectName: "iconSquare"
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: 28
                        height: 28
                        Accessible.ignored: true

                        AppIcon {
                            visible: line.iconPath !== ""
                            path: line.iconPath
                            size: 28
                        }
                    }
                    Text {
                        id: name

                        anchors.left: iconSquare.right
                        anchors.leftMargin: 16
                        anchors.right: change.left
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: line.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Typography.font(Typography.ArchivoMedium, Metrics.textLarge)
                        color: AppPalette.ink
                    }
                    Row {
                        id: change

                        anchors.right: day.left
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Metrics.spacingSnug
                        Accessible.role: Accessible.StaticText
                        Accessible.name: line.changeLabel

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: line.from
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Typography.font(Typography.SystemMonospaced, Metrics.textNote, Font.Normal, 0.2)
                            color: AppPalette.inkSecondary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "→"
                            font: Typography.font(Typography.SystemMonospaced, Metrics.textNote, Font.Normal, 0.2)
                            color: AppPalette.inkFaint
                        }
                        ChangedVersion {
                            anchors.verticalCenter: parent.verticalCenter
                            installed: line.from
                            offered: line.to
                        }
                    }
                    Text {
                        id: day

                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(90, implicitWidth)
                        horizontalAlignment: Text.AlignRight
                        text: line.day
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                        color: AppPalette.inkSecondary
                    }
                }
            }
        }
    }
}
