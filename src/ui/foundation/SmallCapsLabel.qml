import Quillmoss.Foundation
import QtQuick

// The small upper-case caption of section heads, column heads and status words: the caption
// in capitals of the app language, in the monospaced system face with open tracking, on one
// line, shrinking to 70 % before it is cut short.
Text {
    id: label

    // The caption as the catalogue gives it, in any case.
    property string caption

    text: AppLanguage.upper(label.caption, AppLanguage.code)
    font: Typography.smallCaps
    color: AppPalette.inkSecondary
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    elide: Text.ElideRight
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: Typography.smallCapsMinimumPixelSize
}
