#include "app/HistoryPageParts.h"

#include "tools/ToolCenter.h"
#include "ui/pages/HistoryPagePresenter.h"

#include <QJSEngine>
#include <QPointer>

namespace quillmoss {

HistoryPagePresenter *makeHistoryPage(QObject &view, SheetViewPresenter &window, const SheetHost::Stores &stores)
{
    QPointer<SheetViewPresenter> guarded(&window);
    ToolCenter *tools = &stores.tools;
    auto *page = new HistoryPagePresenter({.model = stores.model,
                                           .history = stores.history,
                                           .clock = stores.clock,
                                           .pendingToolIDs =
                                               [tools] {
                                                   QStringList ids;
                                                   for (const ToolUpdate &update : tools->pendingUpdates())
                                                       ids.append(update.id());
                                                   return ids;
                                               },
                                           .hasBackups = stores.hasBackups,
                                           .locator = stores.apps,
                                           .goToUpdate =
                                               [guarded](const QString &id) {
                                                   if (guarded)
                                                       guarded->showUpdate(id);
                                               },
                                           .goToTools =
                                               [guarded] {
                                                   if (guarded)
                                                       guarded->goToTools();
                                               },
                                           .openDetail =
                                               [guarded](const AppRecord &record) {
                                                   if (guarded)
                                                       guarded->setDetail(record);
                                               }},
                                          &view);
    QJSEngine::setObjectOwnership(page, QJSEngine::CppOwnership);
    return page;
}

} // namespace quillmoss
