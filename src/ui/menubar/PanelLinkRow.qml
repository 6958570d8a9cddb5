import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick
import QtQuick.Templates as T

// A full-width row of the panel that opens something: its symbol, title, the icons of up to a
// few apps overlapping by 6 points, a short detail and a chevron; a faint fill of ink under the
// pointer.
T.AbstractButton {
    id: row

    property string symbol
    property string title
    property string detail
    // Paths of app bundles, in order.
    property var icons: []

    implicitWidth: content.implicitWidth + 32
    implicitHeight: content.implicitHeight + 18
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: detail
    Accessible.onPressAction: row.clicked()

    background: Rectangle {
        color: AppPalette.ink
        opacity: row.hovered ? 0.05 : 0
    }
    contentItem: Item {}

    FlatButtonStyle {
        anchors.fill: parent
        pressed: row.pressed

        Row {
            id: content

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.spacingMedium

            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18

                SymbolImage {
                    anchors.centerIn: parent
                    name: row.symbol
                    size: 12
                    weight: "semibold"
                    color: AppPalette.ink
                }
            }
            Text {
                id: titleText

                anchors.verticalCenter: parent.verticalCenter
                text: row.title
                textFormat: Text.PlainText
                font: Typography.font(Typography.ArchivoMedium, Metrics.textBody)
                color: AppPalette.ink
            }
            Item {
                height: 1
                width: Math.max(0, content.width - titleText.width - trailing.width - 18 - 2 * content.spacing)
            }
            Row {
                id: trailing

                anchors.verticalCenter: parent.verticalCenter
                spacing: Metrics.spacingMedium

                Row {
                    objectName: "iconGroup"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.icons.length > 0
                    spacing: -6

                    Repeater {
                        model: row.icons

                        AppIcon {
                            required property string modelData

                            path: modelData
                            size: 18
                        }
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.detail
                    textFormat: Text.PlainText
                    font: Typography.font(Typography.SystemMonospaced, Metrics.textCaption, Font.Normal, 0.22)
                    color: AppPalette.inkSecondary
                }
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    size: 9
                    weight: "semibold"
                    color: AppPalette.inkSecondary
                }
            }
        }
    }
}
