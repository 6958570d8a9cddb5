#include "app/SetAsidePageParts.h"

#include "backups/DataProgress.h"
#include "core/NotificationHub.h"
#include "ui/pages/IgnoredPagePresenter.h"
#include "ui/pages/InventoryListModel.h"
#include "ui/pages/InventoryPagePresenter.h"
#include "ui/pages/SelectionPort.h"

#include <QJSEngine>
#include <QPointer>

namespace quillmoss {

namespace {

// A port over one of the window's two selections, living as long as `owner`.
template <typename Getter, typename Setter, typename Notice>
SelectionPort *portOver(SheetViewPresenter &window, QObject &owner, Getter get, Setter set, Notice changed)
{
    QPointer<SheetViewPresenter> guarded(&window);
    auto *port = new SelectionPort([guarded, get] { return guarded ? (guarded->*get)() : SelectionPort::IdSet{}; },
                                   [guarded, set](const SelectionPort::IdSet &ids) {
                                       if (guarded)
                                           (guarded->*set)(ids);
                                   },
                                   &owner);
    QObject::connect(&window, changed, port, &SelectionPort::changed);
    return port;
}

} // namespace

InventoryPagePresenter *makeInventoryPage(QObject &view, SheetViewPresenter &window, const SheetHost::Stores &stores)
{
    auto *page = new InventoryPagePresenter(stores.model, stores.defaults, stores.openSettings, &view);
    SelectionPort *selection = portOver(window, view, &SheetViewPresenter::selection, &SheetViewPresenter::setSelection,
                                        &SheetViewPresenter::selectionChanged);
    auto *list = new InventoryListModel({.model = stores.model,
                                         .defaults = stores.defaults,
                                         .selection = *selection,
                                         .data = DataProgress::shared(),
                                         .canRollBack = stores.canRollBack,
                                         .openSettings = stores.openSettings},
                                        &view);
    QJSEngine::setObjectOwnership(page, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(list, QJSEngine::CppOwnership);
    stores.hub.observe(QStringLiteral("focusInventorySearch"), list, [list] { list->focusSearch(); });
    return page;
}

QObject *inventoryListOf(QObject &view)
{
    return view.findChild<InventoryListModel *>(QString(), Qt::FindDirectChildrenOnly);
}

IgnoredPagePresenter *makeIgnoredPage(QObject &view, SheetViewPresenter &window, const SheetHost::Stores &stores)
{
    SelectionPort *selection =
        portOver(window, view, &SheetViewPresenter::ignoreSelection, &SheetViewPresenter::setIgnoreSelection,
                 &SheetViewPresenter::ignoreSelectionChanged);
    auto *page = new IgnoredPagePresenter(stores.model, *selection, &view);
    QJSEngine::setObjectOwnership(page, QJSEngine::CppOwnership);
    return page;
}

} // namespace quillmoss
