#include "app/BackupsPageParts.h"

#include "core/Clock.h"
#include "download/SparkleInstallRunningApps.h"
#include "platform/PrivateSize.h"
#include "rollback/RollbackCenter.h"
#include "ui/backups/BackupsPagePresenter.h"

#include <QJSEngine>

namespace quillmoss {

BackupsPagePresenter::Services::Actions backupsPageActions(RollbackCenter &rollback)
{
    return {
        .mayChange = [&rollback](const QString &id) { return rollback.canRunDataJob(id); },
        .isRunning =
            [&rollback](const AppRecord &record) {
                return SparkleInstall::isAppRunning(record.app.path, rollback.runningApps());
            },
        .restoreData = [&rollback](const AppRecord &record,
                                   const QString &folder) { return rollback.restorer().restoreData(record, folder); },
        .reinstall = [&rollback](const Backup &backup, const QString &name,
                                 bool withData) { rollback.reinstall(backup, name, withData); },
    };
}

BackupsPagePresenter *makeBackupsPage(QObject &view, const SheetHost::Stores &stores)
{
    if (!stores.rollback)
        return nullptr;
    RollbackCenter *rollback = stores.rollback;
    std::shared_ptr<const PrivateSize> sizes = stores.sizes;
    if (!sizes)
        sizes = PrivateSize::system();
    auto *page =
        new BackupsPagePresenter({.model = stores.model,
                                  .defaults = stores.defaults,
                                  .source = {.model = stores.model,
                                             .store = rollback->store().store,
                                             .defaults = stores.defaults,
                                             .sizes = std::move(sizes)},
                                  .openSettings = stores.openSettings,
                                  .refreshReturnedApps = [rollback] { return rollback->mover().refreshReturnedApps(); },
                                  .actions = backupsPageActions(*rollback),
                                  .clock = &stores.clock},
                                 &view);
    QJSEngine::setObjectOwnership(page, QJSEngine::CppOwnership);
    return page;
}

} // namespace quillmoss
