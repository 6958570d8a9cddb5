import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Updates page's column: the headline with the window's trailing control beside it, the
// first scan's progress, the last error, the featured critical update, then the table of pending
// updates or what shows in its place. Every rule is the presenters'; this lays them out.
//   presenter   the page's UpdatesPagePresenter, made for this view; the page is empty without it
//   table       the RuledTablePresenter of its table, made with it; the page is empty without it
//   trailing    what ends the headline's row (the header bar), or null
// The width is the host's; the height is its own.
Item {
    id: page

    property UpdatesPagePresenter presenter: null
    property RuledTablePresenter table: null
    property Component trailing: null
    readonly property string content: presenter ? presenter.contentKey : ""

    implicitHeight: body.height

    // Nothing shows until both presenters are there: every binding below reads them.
    Loader {
        id: body

        width: page.width
        active: page.presenter !== null && page.table !== null
        sourceComponent: column
    }

    Component {
        id: column

        Column {
            spacing: Metrics.spacingSection

            // The headline wraps to the window's width as the window is made; only what moves
            // once the page is on screen eases.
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

                width: page.width
                height: Math.max(hero.implicitHeight, trailingSlot.height)
                Component.onCompleted: page.presenter.heroAppeared()

                Hero {
                    id: hero

                    availableWidth: Math.max(0, page.width - trailingSlot.width - 24)
                    lead: page.presenter.hero.lead
                    scribbled: page.presenter.hero.scribbled
                    subline: page.presenter.hero.subline
                    parts: page.presenter.hero.parts
                    drawsIn: page.presenter.heroDrawsIn
                    Accessible.ignored: false
                    onPartActivated: index => page.presenter.activateHeroPart(index)
                }
                Loader {
                    id: trailingSlot

                    anchors.right: parent.right
                    anchors.rightMargin: -16
                    sourceComponent: page.trailing
                }
            }

            ScanProgress {
                width: page.width
                visible: page.presenter.showsFirstScan
                done: page.presenter.scanDone
                total: page.presenter.scanTotal
                barHeight: 6
                showsPercent: true
            }

            DropInTransition {
                width: page.width
                shown: page.presenter.showsError

                ErrorBanner {
                    width: page.width
                    message: page.presenter.errorMessage
                    offersTerminal: page.presenter.offersTerminal
                    onOpenTerminal: page.presenter.openTerminal()
                    onDismiss: page.presenter.dismissError()
                }
            }

            DropInTransition {
                width: page.width
                shown: page.presenter.showsPoster

                Rectangle {
                    readonly property real inset: page.presenter.posterHighlighted ? 8 : 0

                    width: page.width
                    height: poster.height + 2 * inset
                    radius: Metrics.radiusCard
                    color: inset > 0 ? AppPalette.accentWash : "transparent"

                    PosterLine {
                        id: poster

                        x: parent.inset
                        y: parent.inset
                        width: parent.width - 2 * parent.inset
                        name: page.presenter.posterName
                        subline: page.presenter.posterSubline
                        iconPath: page.presenter.posterIconPath
                        onInstall: page.presenter.installPoster()
                    }
                }
            }

            Loader {
                width: page.width
                sourceComponent: {
                    switch (page.content) {
                    case "recentUpdates":
                        return recentCard;
                    case "table":
                        return tableCard;
                    default:
                        return emptyState;
                    }
                }
            }
        }
    }

    Component {
        id: emptyState

        Item {
            readonly property bool centred: page.content !== "firstScan"

            height: centred ? Math.max(460, empty.implicitHeight + 24) : empty.implicitHeight

            EmptyState {
                id: empty

                width: parent.width
                y: parent.centred ? 24 + Math.max(0, (parent.height - 24 - implicitHeight) / 2) : 0
                title: page.presenter.emptyTitle
                body: page.presenter.emptyBody
                glyph: page.presenter.emptyGlyph
                actionTitle: page.presenter.emptyActionTitle
                tick: page.presenter.emptyTick
                onActivated: page.presenter.emptyAction()
            }
        }
    }

    Component {
        id: recentCard

        RecentUpdatesCard {
            entries: page.presenter.recentEntries
            onViewHistory: page.presenter.viewHistory()
        }
    }

    Component {
        id: tableCard

        Rectangle {
            height: rows.implicitHeight
            radius: Metrics.radiusCard
            color: AppPalette.surface
            border.width: 1
            border.color: AppPalette.border

            RuledTable {
                id: rows

                width: parent.width
                presenter: page.table
            }
        }
    }
}
