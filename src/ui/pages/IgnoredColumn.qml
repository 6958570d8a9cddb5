import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Ignored page's column: the headline, the skipped versions, then the card of ignored apps
// (a box that selects every one of them, listed or not yet) or what shows in its place. Every
// rule is the presenter's; this lays them out.
//   presenter       the page's IgnoredPagePresenter, started
//   select(appId)   an app was chosen, from either card
//   goToApps()      the empty state's action
Column {
    id: column

    required property IgnoredPagePresenter presenter

    signal select(string appId)
    signal goToApps

    spacing: Metrics.spacingSection

    Hero {
        availableWidth: column.width
        lead: column.presenter.lead
        scribbled: column.presenter.scribbled
        subline: column.presenter.subline
    }
    SkippedVersionsCard {
        objectName: "skippedVersions"
        width: column.width
        visible: count > 0
        rows: column.presenter.skippedRows
        onSelect: appId => column.select(appId)
        onStopSkipping: appId => column.presenter.stopSkipping(appId)
    }
    ReadyLoader {
        width: column.width
        ready: true
        view: column.presenter.ignoredCount > 0 ? Qt.resolvedUrl("IgnoredCard.qml")
                                                 : column.presenter.showsEmptyState ? Qt.resolvedUrl("IgnoredEmptyState.qml") : ""
        properties: ({"presenter": column.presenter, "column": column})
    }
}
