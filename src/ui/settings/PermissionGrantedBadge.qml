import Quillmoss.Foundation
import QtQuick

// What a Permissions row shows once the permission is given: a filled tick and one word,
// announced as that word: "Acknowledged" for App Management, "Enabled" for the others.
Row {
    id: badge

    // The row's untranslated title.
    property string title
    readonly property string word: title === "App Management" ? qsTranslate("Quillmoss", "Acknowledged")
                                                               : qsTranslate("Quillmoss", "Enabled")

    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: badge.word

    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        name: "checkmark.circle.fill"
        size: 16
        weight: "semibold"
        color: AppPalette.accent
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: badge.word
        font: Typography.font(Typography.ArchivoMedium, 13)
        color: AppPalette.accent
        Accessible.ignored: true
    }
}
