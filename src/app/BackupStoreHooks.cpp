#include "app/BackupStoreHooks.h"

#include "app/InstallLeftovers.h"
#include "backups/BackupApps.h"
#include "backups/BackupHousekeeping.h"
#include "backups/RollbackArchives.h"
#include "core/TaskHandle.h"
#include "core/TemporaryFolder.h"
#include "model/ModelServices.h"
#include "model/QuillmossModel.h"
#include "ui/foundation/KeptAppIconRenderer.h"

namespace quillmoss {

namespace {

QCoro::Task<QSet<QString>> refreshKeptApps(BackupApps *apps, ModelServices::ListedApps listed)
{
    BackupApps::InstalledApps installed;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        installed.insert(it.key(), {it->name, it->bundleURL.toLocalFile()});
    co_await apps->updateKeptAppSidecars(std::move(installed));
    co_return co_await apps->returnedAppIDs();
}

std::optional<QUrl> fileURL(const std::optional<QString> &path)
{
    if (!path)
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

} // namespace

void installBackupStore(ModelServices &services, BackupHousekeeping &housekeeping, BackupApps &apps,
                        const RollbackArchives &archives)
{
    services.pruneBackupStore = [keeper = &housekeeping] { return keeper->pruneBackupStore(); };
    services.refreshKeptApps = [kept = &apps](ModelServices::ListedApps listed) {
        return refreshKeptApps(kept, std::move(listed));
    };
    services.forwardArchive = [rollback = &archives](const QString &id) {
        return fileURL(rollback->forwardArchive(id));
    };
    services.rollbackSettingsFolder = [rollback = &archives](const QString &id) {
        return fileURL(rollback->rollbackSettingsFolder(id));
    };
}

void installLeftoverSweep(ModelServices &services, InstallLeftovers &leftovers)
{
    services.sweepInstallLeftovers = [sweeper = &leftovers](QStringList appFolders) {
        return sweeper->sweep(std::move(appFolders), temporaryFolder());
    };
}

void connectBackupStore(QuillmossModel &model, BackupHousekeeping &housekeeping, BackupApps &apps)
{
    QObject::connect(&model, &QuillmossModel::keptVersionsLowered, &model, [keeper = &housekeeping](int) {
        TaskHandle::start([keeper](CancelToken) { return keeper->pruneAllKeptVersions(); });
    });
    QObject::connect(&model, &QuillmossModel::returnHandled, &model, [kept = &apps](const QString &id) {
        TaskHandle::start([kept, id](CancelToken) { return kept->markReturnHandled(id); });
    });
}

void installKeptAppIcons()
{
    BackupApps::setIconRenderer(keptAppIconPng);
}

} // namespace quillmoss
