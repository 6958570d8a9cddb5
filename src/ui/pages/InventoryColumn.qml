import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The Apps page's column: the headline with the window's trailing control beside it, then the
// inventory list on its card. Every rule is the presenters'; this lays them out.
//   page   the InventoryPage it fills, whose presenter has started
Column {
    id: column

    required property InventoryPage page

    spacing: Metrics.spacingSection

    Item {
        width: column.width
        height: Math.max(hero.implicitHeight, trailingSlot.height)

        InventoryHero {
            id: hero

            availableWidth: Math.max(0, column.width - trailingSlot.width - 24)
            visibleCount: column.page.presenter.visibleCount
            notSupportedCount: column.page.presenter.notSupportedCount
            hiddenCategories: column.page.presenter.hiddenCategories
            onShowNotSupported: column.page.presenter.showNotSupported()
            onManageFilters: column.page.presenter.manageFilters()
        }
        Loader {
            id: trailingSlot

            anchors.right: parent.right
            anchors.rightMargin: -16
            sourceComponent: column.page.trailing
        }
    }
    Rectangle {
        width: column.width
        height: inventory.implicitHeight
        radius: Metrics.radiusCard
        color: AppPalette.surface
        border.width: 1
        border.color: AppPalette.border

        InventoryView {
            id: inventory

            width: parent.width
            list: column.page.list
            focusOnAppear: column.page.focusOnAppear
            covered: column.page.covered
            onSelect: appId => column.page.select(appId)
        }
    }
}
