import Quillmoss.Foundation
import QtQuick

// A lock beside an update that will ask for the password, saying so on hover.
Item {
    id: hint

    readonly property string text: qsTranslate("Quillmoss", "Asks for your password")
    readonly property alias tip: hoverTip

    implicitWidth: glyph.width + 6
    implicitHeight: glyph.height + 6
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    SymbolImage {
        id: glyph

        anchors.centerIn: parent
        name: "lock"
        size: 10
        weight: "medium"
        color: AppPalette.inkSecondary
    }
    HoverTip {
        id: hoverTip

        text: hint.text
    }
}
