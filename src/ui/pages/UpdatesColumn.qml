import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Updates page's column: the headline with the window's trailing control beside it, the
// first scan's progress, the last error, the featured critical update, then the table of pending
// updates or what shows in its place. Every rule is the presenters'; this lays them out.
//   presenter   the page's UpdatesPagePresenter, started
//   table       the RuledTablePresenter of its table
//   trailing    what ends the headline's row (the header bar), or null
Column {
    id: column

    required property UpdatesPagePresenter presenter
    required property RuledTablePresenter table
    property Component trailing: null

    spacing: Metrics.spacingSection

    // The headline wraps to the window's width as the window is made; only what moves once the
    // page is on screen eases.
    move: Transition {
        enabled: firstFrame.drawn

        NumberAnimation {
            property: "y"
            duration: Motion.reduceMotion ? Motion.milliseconds(0.2) : Motion.springMilliseconds(0.28)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.reduceMotion ? Motion.easeOut : Motion.spring(0.28)
        }
    }
    // Out of sight, so the column does not lay it out.
    FirstFrame {
        id: firstFrame
    }

    Item {
        id: heroRow

        width: column.width
        height: Math.max(hero.implicitHeight, trailingSlot.height)
        Component.onCompleted: column.presenter.heroAppeared()

        Hero {
            id: hero

            availableWidth: Math.max(0, column.width - trailingSlot.width - 24)
            lead: column.presenter.hero.lead
            scribbled: column.presenter.hero.scribbled
            subline: column.presenter.hero.subline
            parts: column.presenter.hero.parts
            drawsIn: column.presenter.heroDrawsIn
            Accessible.ignored: false
            onPartActivated: index => column.presenter.activateHeroPart(index)
        }
        Loader {
            id: trailingSlot

            anchors.right: parent.right
            anchors.rightMargin: -16
            sourceComponent: column.trailing
        }
    }

    ScanProgress {
        width: column.width
        visible: column.presenter.showsFirstScan
        done: column.presenter.scanDone
        total: column.presenter.scanTotal
        barHeight: 6
        showsPercent: true
    }

    DropInTransition {
        width: column.width
        shown: column.presenter.showsError

        ErrorBanner {
            width: column.width
            message: column.presenter.errorMessage
            offersTerminal: column.presenter.offersTerminal
            onOpenTerminal: column.presenter.openTerminal()
            onDismiss: column.presenter.dismissError()
        }
    }

    DropInTransition {
        width: column.width
        shown: column.presenter.showsPoster

        Rectangle {
            readonly property real inset: column.presenter.posterHighlighted ? 8 : 0

            width: column.width
            height: poster.height + 2 * inset
            radius: Metrics.radiusCard
            color: inset > 0 ? AppPalette.accentWash : "transparent"

            PosterLine {
                id: poster

                x: parent.inset
                y: parent.inset
                width: parent.width - 2 * parent.inset
                name: column.presenter.posterName
                subline: column.presenter.posterSubline
                iconPath: column.presenter.posterIconPath
                onInstall: column.presenter.installPoster()
            }
        }
    }

    ReadyLoader {
        width: column.width
        ready: true
        view: {
            switch (column.presenter.contentKey) {
            case "recentUpdates":
                return Qt.resolvedUrl("UpdatesRecentCard.qml");
            case "table":
                return Qt.resolvedUrl("UpdatesTableCard.qml");
            default:
                return Qt.resolvedUrl("UpdatesEmptyState.qml");
            }
        }
        properties: ({"column": column})
    }
}
