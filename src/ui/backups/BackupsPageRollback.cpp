/*
 * Wraps the rollback center in the set of callbacks through which the Backups page acts on it.
 * Each callback holds the center by reference, so none may be called once the center is gone. Most
 * pass their arguments straight on; the running check also consults the list of running apps, and
 * choosing a location starts a task.
 */
#include "core/TaskHandle.h"
#include "download/SparkleInstallRunningApps.h"
#include "rollback/RollbackCenter.h"
#include "ui/backups/BackupsPagePresenter.h"

namespace quillmoss {

BackupsPagePresenter::Services::Actions BackupsPagePresenter::actionsOf(RollbackCenter &rollback)
{
    return {
        .mayChange = [&rollback](const QString &id) { return rollback.canRunDataJob(id); },
        .isRunning =
            [&rollback](const AppRecord &record) {
                // The running apps are asked for at each call, so the answer is that of the moment
                // of the press.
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
                // The mover's work has to be awaited, so it gets a task of its own. The cancel
                // token goes unused and the handle isn't kept, so the page has no way to stop it.
                TaskHandle::start([&rollback](CancelToken) -> QCoro::Task<void> {
                    co_await rollback.mover().chooseBackupLocation();
                });
            },
    };
}

} // namespace quillmoss
