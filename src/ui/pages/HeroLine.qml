import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The facts under a headline on one line: `entries` are a HeroPresenter's lineEntries, links
// among plain texts, a faint middle dot between any two. A link's click is `activated` with
// the entry's place in the line.
Row {
    id: line

    property var entries: null
    property font font: Typography.tabularFigures(Typography.font(Typography.ArchivoRegular, Metrics.textCallout))

    signal activated(int index)

    spacing: Metrics.spacingSmall

    Repeater {
        model: line.entries

        Row {
            id: entry

            required property heroLineEntry row
            required property int index

            spacing: line.spacing

            Text {
                visible: entry.row.dotBefore
                // A separator, the same in every language.
                text: "·"
                textFormat: Text.PlainText
                font: line.font
                color: AppPalette.inkFaint
                Accessible.ignored: true
            }
            HeroLink {
                visible: entry.row.isLink
                text: entry.row.text
                font: line.font
                onClicked: line.activated(entry.index)
            }
            Text {
                visible: !entry.row.isLink
                text: entry.row.text
                textFormat: Text.PlainText
                font: line.font
                color: AppPalette.inkSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
