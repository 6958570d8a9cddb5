import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick
import QtQuick.Layouts

// One optional permission on the first-run card: its symbol on a tile, its title and what it
// is for, and at the end a button, or the "Enabled" badge once the permission is given.
RowLayout {
    id: row

    property string symbol
    property string title
    property string detail
    property string buttonTitle
    property bool showsBadge: false

    signal triggered

    spacing: Metrics.spacingLarge

    Rectangle {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 16
        Layout.bottomMargin: 16
        Layout.preferredWidth: 28
        Layout.preferredHeight: 28
        radius: Metrics.radiusTip
        color: AppPalette.control

        SymbolImage {
            anchors.centerIn: parent
            name: row.symbol
            size: 18
            weight: "medium"
            color: AppPalette.ink
        }
    }
    ColumnLayout {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 16
        Layout.bottomMargin: 16
        Layout.fillWidth: true
        spacing: Metrics.spacingTight

        Text {
            Layout.fillWidth: true
            text: row.title
            font: Typography.font(Typography.ArchivoMedium, Metrics.textCallout)
            color: AppPalette.ink
        }
        Text {
            id: detailText

            Layout.fillWidth: true
            text: row.detail
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: metrics.lineSpacing + 2
            font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
            color: AppPalette.inkSecondary

            FontMetrics {
                id: metrics

                font: detailText.font
            }
        }
    }
    Item {
        Layout.preferredWidth: 8
    }
    QMButton {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 16
        visible: !row.showsBadge
        title: row.buttonTitle
        kind: "secondary"
        onClicked: row.triggered()
    }
    Row {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 16
        visible: row.showsBadge
        spacing: Metrics.spacingSmall
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTranslate("Quillmoss", "Enabled")

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark.circle.fill"
            size: 16
            weight: "semibold"
            color: AppPalette.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("Quillmoss", "Enabled")
            font: Typography.font(Typography.ArchivoMedium, Metrics.textBody)
            color: AppPalette.accent
            Accessible.ignored: true
        }
    }
}
