/*
 * Builds the two presenters behind an Updates page view and wires them together. The page
 * presenter works out the records, the store note and the stagger flag, and a small function
 * copies them into the table at once and again on each change. Ticks go through a selection port
 * that reads and writes the window's selection, while the page's and the table's requests reach
 * the window through signals.
 */
#include "app/UpdatesPageParts.h"

#include "backups/DataProgress.h"
#include "ui/foundation/Foundation.h"
#include "ui/pages/RuledTablePresenter.h"
#include "ui/pages/SelectionPort.h"
#include "ui/pages/UpdatesPagePresenter.h"

#include <QJSEngine>
#include <QPointer>

namespace quillmoss {

namespace {

// The port is handed two functions instead of a set, so the window's presenter stays the one place
// where the selection is kept.
SelectionPort *updateSelectionPort(SheetViewPresenter &window, QObject &owner)
{
    // The port belongs to `owner`, so it may still be there when the window's presenter is gone.
    // Reads then give an empty set and writes are dropped.
    QPointer<SheetViewPresenter> guarded(&window);
    auto *port = new SelectionPort([guarded] { return guarded ? guarded->selection() : SelectionPort::IdSet{}; },
                                   [guarded](const SelectionPort::IdSet &ids) {
                                       if (guarded)
                                           guarded->setSelection(ids);
                                   },
                                   &owner);
    // A selection changed through the window, not through this port, reaches the port's users this
    // way.
    QObject::connect(&window, &SheetViewPresenter::selectionChanged, port, &SelectionPort::changed);
    return port;
}

} // namespace

UpdatesPagePresenter *makeUpdatesPage(QObject &view, SheetViewPresenter &window, const SheetHost::Stores &stores,
                                      Foundation &foundation)
{
    auto *page = new UpdatesPagePresenter({.model = stores.model,
                                           .queue = stores.queue,
                                           .history = stores.history,
                                           .clock = stores.clock,
                                           .reduceMotion = stores.reduceMotion},
                                          &view);
    auto *table = new RuledTablePresenter({.model = stores.model,
                                           .queue = stores.queue,
                                           .selection = *updateSelectionPort(window, view),
                                           .defaults = stores.defaults,
                                           .labelWidths = foundation.labelWidths(),
                                           .translator = foundation.translator(),
                                           .data = DataProgress::shared()},
                                          &view);
    // `view` is the parent of both and deletes them. Explicit C++ ownership keeps the QML engine's
    // garbage collector from doing so when script gets hold of one.
    QJSEngine::setObjectOwnership(page, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(table, QJSEngine::CppOwnership);

    const auto follow = [page, table] {
        table->setRecords(page->tableRecords());
        table->setStoreNote(page->storeNote());
        table->setStaggerIn(page->tableStaggersIn());
    };
    // The signal tells only later changes, so this first run gives the table its starting
    // contents.
    follow();
    QObject::connect(page, &UpdatesPagePresenter::changed, table, follow);
    // With `window` as the context object the connection ends when it is destroyed, so the
    // captured reference is not used afterwards.
    QObject::connect(table, &RuledTablePresenter::detailRequested, &window,
                     [&window](const AppRecord &record) { window.setDetail(record); });
    QObject::connect(page, &UpdatesPagePresenter::goToAppsRequested, &window,
                     [&window] { window.setTab(SheetTab::Apps); });
    QObject::connect(page, &UpdatesPagePresenter::goToHistoryRequested, &window,
                     [&window] { window.setTab(SheetTab::History); });
    return page;
}

// Relies on makeUpdatesPage having made the table a direct child of `view`. Null before that, and
// tables deeper in the tree are not found.
QObject *updatesTableOf(QObject &view)
{
    return view.findChild<RuledTablePresenter *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace quillmoss
