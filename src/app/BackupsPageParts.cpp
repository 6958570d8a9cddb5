#include "app/BackupsPageParts.h"

#include "core/Clock.h"
#include "core/TaskHandle.h"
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
        .isDataBackedUp = [&rollback](const QString &id) { return rollback.isDataBackedUp(id); },
        .setDataBackup = [&rollback](bool on, const QString &id) { rollback.setDataBackup(on, id); },
        .dataBackupCandidates = [&rollback] { return rollback.dataBackupCandidates(); },
        .backUpAllDataNow = [&rollback](const std::optional<QSet<QString>> &ids) { rollback.backUpAllDataNow(ids); },
        .chooseBackupLocation =
            [&rollback] {
                TaskHandle::start([&rollback](CancelToken) -> QCoro::Task<void> {
                    co_await rollback.mover().chooseBackupLocation();
                });
            },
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
