import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Ignored page's column: the headline, the skipped versions, then the card of ignored apps
// (a box that selects every one of them, listed or not yet) or what shows in its place. Every
// rule is the presenter's; this lays them out.
//   presenter   the page's IgnoredPagePresenter, made for this view; the page is empty without it
//   select(appId)   an app was chosen, from either card
//   goToApps()      the empty state's action
// The width is the host's; the height is its own.
Item {
    id: page

    property IgnoredPagePresenter presenter: null

    signal select(string appId)
    signal goToApps

    implicitHeight: body.height

    // Nothing shows until the presenter is there: every binding below reads it. When it goes,
    // the ignored card's bindings may hear of it before this loader lets go of them, so those
    // read it as possibly gone.
    Loader {
        id: body

        width: page.width
        active: page.presenter !== null
        sourceComponent: column
    }

    Component {
        id: column

        Column {
            spacing: Metrics.spacingSection

            Hero {
                availableWidth: page.width
                lead: page.presenter.lead
                scribbled: page.presenter.scribbled
                subline: page.presenter.subline
            }
            SkippedVersionsCard {
                objectName: "skippedVersions"
                width: page.width
                visible: count > 0
                rows: page.presenter.skippedRows
                onSelect: appId => page.select(appId)
                onStopSkipping: appId => page.presenter.stopSkipping(appId)
            }
            Loader {
                width: page.width
                active: page.presenter.ignoredCount > 0 || page.presenter.showsEmptyState
                sourceComponent: page.presenter.ignoredCount > 0 ? ignoredCard : emptyState
            }
        }
    }

    Component {
        id: emptyState

        Item {
            height: Math.max(460, empty.implicitHeight + 32)

            EmptyState {
                id: empty

                objectName: "emptyState"
                width: parent.width
                y: 32 + Math.max(0, (parent.height - 32 - implicitHeight) / 2)
                title: page.presenter.emptyTitle
                body: page.presenter.emptyBody
                glyph: "ignored"
                actionTitle: page.presenter.emptyActionTitle
                onActivated: page.goToApps()
            }
        }
    }

    Component {
        id: ignoredCard

        Rectangle {
            objectName: "ignoredCard"
            height: ignored.implicitHeight + 24
            radius: Metrics.radiusCard
            color: AppPalette.surface
            border.width: 1
            border.color: AppPalette.border

            Column {
                id: ignored

                x: 24
                y: 12
                width: parent.width - 48

                Item {
                    width: parent.width
                    height: header.height + 12

                    Row {
                        id: header

                        x: 12
                        width: parent.width - 24
                        spacing: Metrics.spacingLarge

                        RowCheckbox {
                            objectName: "selectAll"
                            anchors.verticalCenter: parent.verticalCenter
                            checked: page.presenter?.allSelected ?? false
                            Accessible.name: qsTranslate("Quillmoss", "Select every app set aside")
                            onClicked: page.presenter.toggleAll()
                        }
                        SmallCapsLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            caption: qsTranslate("Quillmoss", "App")
                            color: AppPalette.inkSecondary
                        }
                    }
                }
                Rule {
                    width: parent.width
                }
                Repeater {
                    id: listed

                    model: page.presenter?.listedRows ?? null

                    delegate: Column {
                        id: entry

                        required property int index
                        required property string appId
                        required property string name
                        required property string bundleId
                        required property string iconPath
                        required property string installedVersion

                        width: ignored.width

                        IgnoredRow {
                            width: parent.width
                            name: entry.name
                            bundleId: entry.bundleId
                            iconPath: entry.iconPath
                            installedVersion: entry.installedVersion
                            // Read for its change: the presenter's one notice covers the selection.
                            isSelected: {
                                void page.presenter?.allSelected;
                                return page.presenter?.isSelected(entry.appId) ?? false;
                            }
                            onToggle: page.presenter.toggle(entry.appId)
                            onSelect: page.select(entry.appId)
                            onRestore: page.presenter.restore(entry.appId)
                        }
                        Rule {
                            width: parent.width
                            visible: entry.index < listed.count - 1
                        }
                    }
                }
                PageSentinel {
                    width: parent.width
                    visible: page.presenter?.hasMore ?? false
                    onReach: page.presenter.showMore()
                }
            }
        }
    }
}
