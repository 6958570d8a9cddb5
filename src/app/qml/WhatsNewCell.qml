import Quillmoss.App
import Quillmoss.Foundation
import QtQuick

// One change in the What's New grid on its glass card: an icon in a faint disc, the title and an
// optional tag, the detail beneath. The row gives it its size; it reads as one element.
//   item  the change, an empty badge for no tag
GlassCard {
    id: cell

    required property whatsNewEntry item

    implicitHeight: column.implicitHeight + 24
    radius: Metrics.radiusAlert
    Accessible.role: Accessible.StaticText
    Accessible.name: {
        let name = "";
        for (const text of [item.title, item.badge, item.detail]) {
            if (text)
                name += (name !== "" ? ", " : "") + text;
        }
        return name;
    }

    FontMetrics {
        id: detailMetrics

        font: Typography.font(Typography.ArchivoRegular, 12.5)
    }

    Column {
        id: column

        x: 12
        y: 12
        width: cell.width - 24
        spacing: 8

        Row {
            spacing: 8

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 26
                radius: 13
                color: Qt.rgba(AppPalette.ink.r, AppPalette.ink.g, AppPalette.ink.b, 0.07)
                Accessible.ignored: true

                SymbolImage {
                    anchors.centerIn: parent
                    name: cell.item.symbol
                    size: 12
                    weight: "semibold"
                    color: AppPalette.ink
                }
            }
            Text {
                id: title

                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, column.width - 34 - (badge.visible ? badge.width + 8 : 0))
                text: cell.item.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Typography.font(Typography.ArchivoMedium, 13.5, Font.Medium)
                color: AppPalette.ink
            }
            TagCapsule {
                id: badge

                anchors.verticalCenter: parent.verticalCenter
                visible: cell.item.badge !== ""
                text: cell.item.badge
                help: cell.item.badge
            }
        }
        Text {
            width: parent.width
            text: cell.item.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: detailMetrics.lineSpacing + 1.5
            font: detailMetrics.font
            color: AppPalette.inkSecondary
        }
    }
}
