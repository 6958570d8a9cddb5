import Quillmoss.Foundation
import QtQuick

// A version or status value of a list row: monospaced 12.5 with open tracking on one line,
// shrinking to 78 % before it is cut short at the end. Shown as it came.
Text {
    textFormat: Text.PlainText
    maximumLineCount: 1
    elide: Text.ElideRight
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: Math.floor(12.5 * 0.78)
    verticalAlignment: Text.AlignVCenter
    color: AppPalette.inkSecondary
    font: Typography.font(Typography.SystemMonospaced, Metrics.textNote, Font.Normal, 0.2)
}
