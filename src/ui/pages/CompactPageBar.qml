import Quillmoss.Foundation
import QtQuick

// The thin bar with the page's title that stands at the top of a page scrolled past its
// headline, on the ground of the theme chosen in "appTheme" (followed live).
//   title     the page's title, translated by the user
//   children  the trailing controls, laid out in a row; the title keeps at least 16 points
//             from them and is cut short before it would come closer
// The width is the user's.
Rectangle {
    id: bar

    property string title
    default property alias trailing: trailingRow.data

    implicitHeight: 16 + Math.max(titleText.implicitHeight, trailingRow.implicitHeight) + 12
    color: theme.value !== "grey" ? AppTheme.background(theme.value, Appearance.dark) : AppPalette.canvas

    AppStorage {
        id: theme

        key: "appTheme"
        defaultValue: "grey"
        allowed: AppTheme.all
    }

    Text {
        id: titleText

        anchors.left: parent.left
        anchors.leftMargin: 32
        anchors.right: trailingRow.left
        anchors.rightMargin: 16
        anchors.verticalCenter: trailingRow.verticalCenter
        text: bar.title
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        elide: Text.ElideRight
        font: Typography.font(Typography.ArchivoMedium, Metrics.titleCompact, Font.Medium, -0.4)
        color: AppPalette.ink
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Row {
        id: trailingRow

        anchors.right: parent.right
        anchors.rightMargin: 32
        y: 16 + (Math.max(titleText.implicitHeight, implicitHeight) - implicitHeight) / 2
        spacing: Metrics.spacingLarge
    }

    Rule {
        anchors.bottom: parent.bottom
        weight: 1
    }
}
