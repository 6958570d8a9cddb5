#pragma once

#include "backups/BundleInfo.h"
#include "backups/DataSnapshots.h"
#include "backups/RestoreError.h"
#include "core/Result.h"
#include "core/Timestamp.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace quillmoss {

class AppManagementCheck;
class Archiver;
class BundleReplacer;
class Clock;
class HelperBundleReplace;
class PrivateSize;
class RollbackStore;
class SystemPaths;
class UserDefaults;

// The rollback side of the store: the kept version an app may still be rolled back to and what
// was kept with it, the newer copy a rollback set aside to undo it with, and putting a kept
// version back in place of the installed app.
//
// The calls start on the main thread (the root and the rollback window are read from the
// defaults); the questions read a folder or two there, the changes run their file work on the
// thread pool. Everything handed in must outlive the object and its calls.
class RollbackArchives
{
public:
    struct Services {
        const RollbackStore &store;
        const UserDefaults &defaults;
        const Archiver &archiver;
        const BundleReplacer &replacer;
        const AppManagementCheck &appManagement;
        HelperBundleReplace &helper;
        const SystemPaths &paths;
        const PrivateSize &sizes;
        Clock &clock;
    };

    explicit RollbackArchives(Services services);

    // The newest kept version of the app (a zip, or a whole bundle of the older layout), only
    // while it is younger than the rollback window.
    std::optional<QString> rollbackArchive(const QString &bundleID) const;
    // The rollback archive unless it holds the `installed` version itself, which a rollback
    // would only put back as it is.
    std::optional<QString> earlierVersionArchive(const QString &bundleID, const VersionAndBuild &installed) const;
    // The newest archive in the app's "Forward" folder, only while younger than the window.
    std::optional<QString> forwardArchive(const QString &bundleID) const;
    // "<label>.settings" beside the rollback archive, when it holds exported preferences.
    std::optional<QString> rollbackSettingsFolder(const QString &bundleID) const;
    // The complete data snapshot "<label>.data" beside the rollback archive.
    std::optional<DataBackup::Summary> rollbackDataSummary(const QString &bundleID) const;

    // The rollback archive put back over the installed app at `app`; fileNoSuchFile without one.
    QCoro::Task<Result<void, RestoreError>> rollBackToArchive(QString bundleID, QString app);
    // The app in `archive` put in place of the one at `app`, which keeps its path: unzipped (or
    // copied, for a bundle of the older layout) into a work folder, refused as fileNoSuchFile
    // when its identifier is not `bundleID` (the installed app's when none is given), and
    // swapped in; a refused swap goes to the privileged helper when App Management allows it.
    // Launch Services reads the app again afterwards. The work folder is always removed.
    QCoro::Task<Result<void, RestoreError>> restoreAppFromArchive(QString archive, QString app,
                                                                  std::optional<QString> bundleID = std::nullopt);

    // Files a staged archive, with its companions, as the app's one forward copy, dated now,
    // and answers whether it did: only a filed copy can be undone to. Older forward items go
    // only once it is in; when it cannot be moved, the staging folder stays for the sweep of
    // old staging folders. A copy staged elsewhere than in the store available now is
    // discarded. Data set aside beside a copy that is not filed goes to the Trash first.
    QCoro::Task<bool> keepForwardVersion(std::optional<QString> stagedArchive, QString bundleID);
    // Delete the rollback or forward archive with its companions.
    QCoro::Task<void> discardRollbackArchive(QString bundleID);
    QCoro::Task<void> discardForwardArchive(QString bundleID);

    // The newest candidate in `folder` younger than `window`: archives ("zip"), and with
    // `olderBundles` also bundles of the older layout ("app-backup").
    static std::optional<QString> newestArchive(const QString &folder, bool olderBundles, std::chrono::seconds window,
                                                Timestamp now);

private:
    Timestamp now() const;
    std::optional<QString> appFolder(const QString &bundleID) const;
    QCoro::Task<void> discard(std::optional<QString> archive, QString bundleID, bool isForward);
    QCoro::Task<Result<void, RestoreError>> replaceInstalled(QString replacement, QString app);

    Services m_services;
};

} // namespace quillmoss
