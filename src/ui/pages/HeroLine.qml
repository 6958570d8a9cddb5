import Quillmoss.Foundation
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

            required property string text
            required property bool isLink
            required property bool dotBefore
            required property int index

            spacing: line.spacing

            Text {
                visible: entry.dotBefore
                // A separator, the same in every language.
                text: "·"
                textFormat: Text.PlainText
                font: line.font
                color: AppPalette.inkFaint
                Accessible.ignored: true
            }
            HeroLink {
                visible: entry.isLink
                text: entry.text
                font: line.font
                onClicked: line.activated(entry.index)
            }
            Text {
                visible: !entry.isLink
                text: entry.text
                textFormat: Text.PlainText
                font: line.font
                color: AppPalette.inkSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
