/*
 * Finds an app's kept archives by age, and files or deletes them. The questions build a folder
 * from the store root and the bundle identifier and end in newestArchive(), which goes by
 * modification date; the settings and data are then located by the name of the archive found.
 * Filing and deleting run off the main thread under a write hold on the store lock, and post a
 * bump to BackupState afterwards. No answer is remembered, so a question asked again reads the
 * folder again.
 */
#include "backups/RollbackArchives.h"

#include "backups/ArchiveLabel.h"
#include "backups/BackupState.h"
#include "backups/BackupsLog.h"
#include "backups/DataListing.h"
#include "backups/DataUpkeep.h"
#include "backups/KeptVersionDeletion.h"
#include "backups/KeptVersions.h"
#include "backups/RollbackSettings.h"
#include "backups/RollbackStore.h"
#include "backups/StagedArchive.h"
#include "backups/StoreFiles.h"
#include "backups/StoreLock.h"
#include "backups/StorePath.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/FileTree.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace quillmoss {

namespace {

QString companion(const QString &archive, const char16_t *suffix)
{
    return companionStem(archive) + QString::fromUtf16(suffix);
}

// The data set aside beside a staged archive is the user's own: it goes to the Trash, never
// away with its staging folder. False while it is still there.
bool trashStagedData(const QString &staged)
{
    const QString stagedData = companion(staged, u".data");
    // True also when there was no data to begin with, so callers can take true as leave to remove
    // the staging folder.
    return !StoreFiles::somethingAt(stagedData) || DataBackup::removeSnapshot(stagedData);
}

// Moves the staged archive into the Forward folder; false, with nothing changed, when it can't.
bool fileForwardCopy(const QString &staged, const QString &forward, const QDateTime &now)
{
    QDir().mkpath(forward);
    const QString name = QFileInfo(staged).fileName();
    const std::optional<QString> target = StorePath::of(forward, {name});
    if (!target || !replaceItem(staged, *target))
        return false;
    // forwardArchive() measures age by this date, so the rollback window for the forward copy
    // starts at the filing, not when the archive was made.
    setModificationDate(*target, now);
    moveArchiveCompanions(staged, *target, now);
    // Only now that the new copy is in do the older ones go.
    const QStringList keep{name, QFileInfo(companion(*target, u".settings")).fileName(),
                           QFileInfo(companion(*target, u".data")).fileName()};
    const QStringList names = StoreFiles::entryNames(forward);
    for (const QString &other : names) {
        if (keep.contains(other))
            continue;
        const QString path = DataBackup::childPath(forward, other);
        // Data snapshots go through removeSnapshot(), like the staged data above; other leftovers
        // are deleted outright.
        if (other.endsWith(QStringLiteral(".data")))
            DataBackup::removeSnapshot(path);
        else
            FileTree::removeItem(path);
    }
    // Data that could not follow the archive goes as a data snapshot goes; while it can't, the
    // staging folder stays with it.
    if (trashStagedData(staged))
        removeContainingFolder(staged);
    return true;
}

} // namespace

RollbackArchives::RollbackArchives(Services services)
    : m_services(std::move(services))
{}

Timestamp RollbackArchives::now() const
{
    return Timestamp::fromDateTime(m_services.clock.now());
}

std::optional<QString> RollbackArchives::appFolder(const QString &bundleID) const
{
    return StorePath::of(m_services.store.backupsRoot(), {bundleID});
}

std::optional<QString> RollbackArchives::newestArchive(const QString &folder, bool olderBundles,
                                                       std::chrono::seconds window, Timestamp now)
{
    struct Candidate {
        QString path;
        Timestamp date;
    };
    QList<Candidate> candidates;
    const std::optional<QList<DataBackup::ListedEntry>> entries = DataBackup::listFolder(folder);
    if (!entries)
        return std::nullopt;
    // Entries with other suffixes, companions among them, are skipped, so a fresh `.settings`
    // folder cannot pass for an archive.
    for (const DataBackup::ListedEntry &entry : *entries) {
        const QString suffix = QFileInfo(entry.name).suffix();
        if (suffix != u"zip" && !(olderBundles && suffix == u"app-backup"))
            continue;
        if (const std::optional<QString> path = StorePath::of(folder, {entry.name}))
            candidates.append({*path, modificationDateOrDistantPast(entry)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.date > b.date; });
    // Newest first, so the first one inside the window is the answer. With a window of 604800
    // seconds, an archive aged 604799 qualifies and one aged 604800 does not. A date in the future
    // gives a negative age and qualifies too.
    for (const Candidate &candidate : std::as_const(candidates)) {
        if (now.secondsSinceReferenceDate - candidate.date.secondsSinceReferenceDate < double(window.count()))
            return candidate.path;
    }
    return std::nullopt;
}

std::optional<QString> RollbackArchives::rollbackArchive(const QString &bundleID) const
{
    const std::optional<QString> folder = appFolder(bundleID);
    if (!folder)
        return std::nullopt;
    return newestArchive(*folder, true, rollbackWindow(m_services.defaults), now());
}

std::optional<QString> RollbackArchives::earlierVersionArchive(const QString &bundleID,
                                                               const VersionAndBuild &installed) const
{
    // Just the newest archive is compared. When it bears the installed version's name the answer
    // is nothing, even if an older version is kept as well. A bundle of the older layout does not
    // end in `.zip`, so it is never taken for the installed version.
    const std::optional<QString> archive = rollbackArchive(bundleID);
    // The store names a kept version after the version it holds, so a kept copy of the
    // installed version itself bears the installed version's name.
    if (!archive || QFileInfo(*archive).fileName() == archiveLabel(installed) + QStringLiteral(".zip"))
        return std::nullopt;
    return archive;
}

std::optional<QString> RollbackArchives::forwardArchive(const QString &bundleID) const
{
    const std::optional<QString> folder = StorePath::of(m_services.store.backupsRoot(), {bundleID, StorePath::forward});
    if (!folder)
        return std::nullopt;
    return newestArchive(*folder, false, rollbackWindow(m_services.defaults), now());
}

std::optional<QString> RollbackArchives::rollbackSettingsFolder(const QString &bundleID) const
{
    const std::optional<QString> archive = rollbackArchive(bundleID);
    if (!archive)
        return std::nullopt;
    const QString settings = companion(*archive, u".settings");
    if (!QFileInfo(settings + QStringLiteral("/preferences.plist")).exists())
        return std::nullopt;
    return settings;
}

std::optional<DataBackup::Summary> RollbackArchives::rollbackDataSummary(const QString &bundleID) const
{
    const std::optional<QString> archive = rollbackArchive(bundleID);
    if (!archive)
        return std::nullopt;
    return DataBackup::summary(companion(*archive, u".data"), m_services.sizes);
}

QCoro::Task<bool> RollbackArchives::keepForwardVersion(std::optional<QString> stagedArchive, QString bundleID)
{
    if (!stagedArchive)
        co_return false;
    const QString staged = *stagedArchive;
    const std::optional<QString> available = m_services.store.availableBackupsRoot();
    // Kept in the coroutine's frame, so the hold lasts across the co_await below until the
    // function returns.
    std::optional<StoreLock::WriteHold> hold = available ? StoreLock::process().holdForWriting() : std::nullopt;
    const std::optional<QString> forward =
        available ? StorePath::of(*available, {bundleID, StorePath::forward}) : std::nullopt;
    // A hold exists only if `available` does, so it has to be tested before `*available` is read.
    // The added slash keeps a sibling such as `/x/Store2/a` from matching the root `/x/Store`.
    if (!hold || !forward || !staged.startsWith(*available + u'/')) {
        auto discard = [staged]() {
            if (trashStagedData(staged))
                removeContainingFolder(staged);
        };
        co_await runOffMain(std::move(discard));
        co_return false;
    }
    const QDateTime now = m_services.clock.now();
    auto file = [staged, folder = *forward, now]() {
        if (fileForwardCopy(staged, folder, now))
            return true;
        // The move failed, so the archive stays in its staging folder; just the data beside it is
        // sent to the Trash.
        trashStagedData(staged);
        return false;
    };
    const bool filed = co_await runOffMain(std::move(file));
    if (!filed)
        qCWarning(lcRollback).noquote() << "the forward copy" << staged << "stays staged: it cannot be moved";
    BackupState::shared().postBump();
    co_return filed;
}

QCoro::Task<void> RollbackArchives::discardRollbackArchive(QString bundleID)
{
    // The same lookup the question uses, so an archive that has outlived the rollback window is
    // not found here and not deleted.
    std::optional<QString> archive = rollbackArchive(bundleID);
    co_await discard(std::move(archive), std::move(bundleID), false);
}

QCoro::Task<void> RollbackArchives::discardForwardArchive(QString bundleID)
{
    std::optional<QString> archive = forwardArchive(bundleID);
    co_await discard(std::move(archive), std::move(bundleID), true);
}

QCoro::Task<void> RollbackArchives::discard(std::optional<QString> archive, QString bundleID, bool isForward)
{
    if (!archive)
        co_return;
    Backup backup;
    backup.bundleID = bundleID;
    backup.url = *archive;
    // Read before the deletion, while the archive is still there to be asked. The lambda below
    // takes its own copy of the whole record, since it runs on another thread.
    backup.date = modificationDateOrDistantPast(*archive);
    backup.isForward = isForward;
    auto remove = [backup]() {
        // The hold is scoped to the `if`, so it covers the whole deletion. Without one nothing is
        // deleted, though the bump below is still posted.
        if (const std::optional<StoreLock::WriteHold> hold = StoreLock::process().holdForWriting())
            deleteKeptVersion(backup);
    };
    co_await runOffMain(std::move(remove));
    BackupState::shared().postBump();
}

} // namespace quillmoss
