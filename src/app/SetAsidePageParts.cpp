/*
 * Makes the presenter and the list model of one Apps page as children of its view, and finds the
 * list again from that view.
 */
#include "app/SetAsidePageParts.h"

#include "backups/DataProgress.h"
#include "core/NotificationHub.h"
#include "ui/pages/InventoryListModel.h"
#include "ui/pages/InventoryPagePresenter.h"
#include "ui/pages/SelectionPort.h"

#include <QJSEngine>

namespace quillmoss {

InventoryPagePresenter *makeInventoryPage(QObject &view, SheetViewPresenter &window, const SheetHost::Stores &stores)
{
    auto *page = new InventoryPagePresenter(stores.model, stores.defaults, stores.openSettings, &view);
    auto *list = new InventoryListModel({.model = stores.model,
                                         .defaults = stores.defaults,
                                         .selection = window.updateSelectionPort(),
                                         .data = DataProgress::shared(),
                                         .canRollBack = stores.canRollBack,
                                         .openSettings = stores.openSettings},
                                        &view);
    // Keeps the QML engine from ever deleting the two: the view, as their parent, ends their life.
    QJSEngine::setObjectOwnership(page, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(list, QJSEngine::CppOwnership);
    // The callback holds a bare pointer to the list, so it must not run once the view has deleted
    // it; the list itself is handed over as the observer.
    stores.hub.observe(QStringLiteral("focusInventorySearch"), list, [list] { list->focusSearch(); });
    return page;
}

QObject *inventoryListOf(QObject &view)
{
    // Looks only at the view's direct children, so a list belonging to a nested view is not picked
    // up. Null when makeInventoryPage was not called for this view.
    return view.findChild<InventoryListModel *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace quillmoss
