import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Apps page's column: the headline with the window's trailing control beside it, then the
// inventory list on its card. Every rule is the presenters'; this lays them out.
//   presenter       the page's InventoryPagePresenter, made for this view; the page is empty
//                   without it
//   list            the InventoryListModel made with it; the page is empty without it
//   trailing        what ends the headline's row (the header bar), or null
//   focusOnAppear   the window asked for the search field's focus before the page came on screen
//   select(appId)   an app was chosen
// The width is the host's; the height is its own.
Item {
    id: page

    property InventoryPagePresenter presenter: null
    property InventoryListModel list: null
    property Component trailing: null
    property bool focusOnAppear: false
    readonly property Item view: body.item ? body.item.view : null

    signal select(string appId)

    implicitHeight: body.height

    // Nothing shows until both presenters are there: every binding below reads them.
    Loader {
        id: body

        width: page.width
        active: page.presenter !== null && page.list !== null
        sourceComponent: column
    }

    Component {
        id: column

        Column {
            readonly property alias view: inventory

            spacing: Metrics.spacingSection

            Item {
                width: page.width
                height: Math.max(hero.implicitHeight, trailingSlot.height)

                InventoryHero {
                    id: hero

                    availableWidth: Math.max(0, page.width - trailingSlot.width - 24)
                    visibleCount: page.presenter.visibleCount
                    notSupportedCount: page.presenter.notSupportedCount
                    hiddenCategories: page.presenter.hiddenCategories
                    onShowNotSupported: page.presenter.showNotSupported()
                    onManageFilters: page.presenter.manageFilters()
                }
                Loader {
                    id: trailingSlot

                    anchors.right: parent.right
                    anchors.rightMargin: -16
                    sourceComponent: page.trailing
                }
            }
            Rectangle {
                width: page.width
                height: inventory.implicitHeight
                radius: Metrics.radiusCard
                color: AppPalette.surface
                border.width: 1
                border.color: AppPalette.border

                InventoryView {
                    id: inventory

                    width: parent.width
                    list: page.list
                    focusOnAppear: page.focusOnAppear
                    onSelect: appId => page.select(appId)
                }
            }
        }
    }
}
