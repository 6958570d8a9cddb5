import Quillmoss.Foundation
import QtQuick

// One plain sentence under the detail header, after a small ink square; it wraps to as many
// lines as it needs and is never cut short.
Row {
    id: line

    property string text

    spacing: Metrics.spacingMedium

    Rectangle {
        y: 6
        width: 6
        height: 6
        color: AppPalette.ink
    }
    Text {
        width: Math.max(0, line.width - 18)
        text: line.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
        color: AppPalette.ink
    }
}
