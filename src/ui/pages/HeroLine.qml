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

        delegate: HeroLinePart {}
    }
}
