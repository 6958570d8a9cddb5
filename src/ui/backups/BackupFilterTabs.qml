import Quillmoss.Backups
import Quillmoss.Foundation
import QtQuick

// The Backups page's three filter tabs with their counts, the raised face sliding to the tab
// that comes on. A press sets the page's filter.
//   presenter   the page's BackupsPagePresenter
Row {
    id: tabs

    required property BackupsPagePresenter presenter
    readonly property alias slide: tabSlide

    spacing: Metrics.spacingHairline

    SlidingHighlightGroup {
        id: tabSlide

        animated: !Motion.reduceMotion
        response: 0.2
    }

    Repeater {
        model: tabs.presenter.tabs

        delegate: FilterTab {
            id: tab

            required property backupFilterTab row
            required property int index
            // The row of tabs the repeater lays this one in.
            readonly property BackupFilterTabs owner: parent as BackupFilterTabs

            objectName: "filterTab" + index
            highlight: owner.slide
            height: owner.height
            title: row.title
            count: row.count
            on: row.on
            onClicked: tab.owner.presenter.filter = tab.index
        }
    }
}
