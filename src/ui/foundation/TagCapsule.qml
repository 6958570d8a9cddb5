import Quillmoss.Foundation
import QtQuick

// A fact about an update as a capsule: `text` in capitals of the app language, in the
// monospaced system face, accent on the accent wash, always at its full size. Assistive
// technology reads `help`, the sentence that explains the tag.
Rectangle {
    id: capsule

    property string text
    property string help

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    // Never narrower or lower than the tag: a container cannot squeeze it.
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: AppPalette.accentWash
    Accessible.role: Accessible.StaticText
    Accessible.name: help

    Text {
        id: label

        anchors.centerIn: parent
        text: AppLanguage.upper(capsule.text, AppLanguage.code)
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textMini, Font.Medium, 0.4)
        color: AppPalette.accent
        wrapMode: Text.NoWrap
    }
}
