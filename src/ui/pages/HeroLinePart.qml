import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// One part of a headline's line of facts: a faint middle dot before it where it says, then a
// link or a plain text. It lies in the line, whose font and spacing it takes.
Row {
    id: entry

    required property heroLineEntry row
    required property int index
    // The line names this type, so this reads the line's parts one by one, not the line.
    readonly property font lineFont: (parent as HeroLine)?.font ?? Qt.font({})

    spacing: (parent as HeroLine)?.spacing ?? 0

    Text {
        visible: entry.row.dotBefore
        // A separator, the same in every language.
        text: "·"
        textFormat: Text.PlainText
        font: entry.lineFont
        color: AppPalette.inkFaint
        Accessible.ignored: true
    }
    HeroLink {
        visible: entry.row.isLink
        text: entry.row.text
        font: entry.lineFont
        onClicked: (entry.parent as HeroLine)?.activated(entry.index)
    }
    Text {
        visible: !entry.row.isLink
        text: entry.row.text
        textFormat: Text.PlainText
        font: entry.lineFont
        color: AppPalette.inkSecondary
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
