#include "app/DetailSheetParts.h"

#include "model/SetappClient.h"
#include "queue/UpdateQueue.h"
#include "ui/detail/DetailPresenter.h"

#include <QJSEngine>
#include <QPointer>

namespace quillmoss {

DetailPresenter *makeDetail(QObject &view, SheetViewPresenter &window, const SheetHost::Stores &stores)
{
    if (!window.detail())
        return nullptr;
    QPointer<SheetViewPresenter> guarded(&window);
    QPointer<UpdateQueue> queue(&stores.queue);
    std::shared_ptr<const AppLocator> apps = stores.apps;
    auto *detail = new DetailPresenter(*window.detail(),
                                       {.model = stores.model,
                                        .history = stores.history,
                                        .clock = stores.clock,
                                        .autoUpdateNote = [queue](const AppRecord &record) -> std::optional<QString> {
                                            return queue ? queue->autoUpdateNote(record) : std::nullopt;
                                        },
                                        .canRollBack = stores.canRollBack,
                                        .setappInstalled = [apps] { return apps && isSetappInstalled(*apps); },
                                        .openSetapp = stores.openSetapp,
                                        .dataLocations = stores.dataLocations,
                                        .backupsRoot = stores.backupsRoot,
                                        .dismiss =
                                            [guarded] {
                                                if (guarded)
                                                    guarded->closeDetail();
                                            }},
                                       &view);
    QJSEngine::setObjectOwnership(detail, QJSEngine::CppOwnership);
    return detail;
}

} // namespace quillmoss
