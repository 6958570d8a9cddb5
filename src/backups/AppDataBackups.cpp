/*
 * Copies an app's data folders into the backup store and finds the copies again. A snapshot goes
 * through checks on the calling side, then measuring, copying and trimming off the main thread,
 * with the store's write hold kept throughout. Saved data lies in two places under the app's
 * folder in the store: in the snapshots folder and beside the archives; the lookups search both
 * and compare dates. Paths inside the store are built through `StorePath::of`, and when it gives
 * none for a bundle identifier, the lookups find nothing and a snapshot fails.
 */
#include "backups/AppDataBackups.h"

#include "backups/BackupState.h"
#include "backups/BackupsLog.h"
#include "backups/BundleInfo.h"
#include "backups/BundleProcesses.h"
#include "backups/DataLocations.h"
#include "backups/DataMeasure.h"
#include "backups/DataProgress.h"
#include "backups/DataSnapshot.h"
#include "backups/DataUpkeep.h"
#include "backups/FolderRelation.h"
#include "backups/RollbackStore.h"
#include "backups/StoreLock.h"
#include "backups/StorePath.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "platform/UserFolders.h"

#include <QDir>
#include <QFileInfo>

namespace quillmoss {

using DataBackup::Outcome;
using DataBackup::Snapshot;

AppDataBackups::AppDataBackups(const RollbackStore &store, const UserFolders &folders, const VolumeInfo &volumes,
                               const PrivateSize &sizes, const FileCloner &cloner, const ProcessTable &processes,
                               Clock &clock)
    : m_store(store)
    , m_folders(folders)
    , m_volumes(volumes)
    , m_sizes(sizes)
    , m_cloner(cloner)
    , m_processes(processes)
    , m_clock(clock)
{}

// The parameters are taken by value because the coroutine suspends, and references to a caller's
// strings could dangle by the time it resumes. The work handed to other threads captures `this`,
// so this object must live until the task ends. The checks run from cheap to costly, and each ends
// the task with its own outcome before anything is copied.
QCoro::Task<Outcome> AppDataBackups::snapshotData(QString appPath, QString bundleID, QString label,
                                                  DataBackup::SnapshotKind kind)
{
    const std::optional<QString> available = m_store.availableBackupsRoot();
    // Held to the end, so the store is not moved away under the copy.
    std::optional<StoreLock::WriteHold> hold = available ? StoreLock::process().holdForWriting() : std::nullopt;
    // A store that is not available and a write hold that is refused end the same way.
    if (!hold)
        co_return Outcome::driveMissing();
    const QString root = *available;
    if (!processesInsideBundle(appPath, m_processes).isEmpty())
        co_return Outcome::appOpen();
    const QStringList folders = dataLocationsToBackUp(appPath, bundleID, root);
    if (folders.isEmpty())
        co_return Outcome::nothing();
    const std::optional<QString> directory = StorePath::of(root, {bundleID, StorePath::snapshots});
    if (!directory) {
        qCWarning(lcRollback).noquote() << "no data snapshot of" << bundleID << ": no safe folder name";
        co_return Outcome::failed();
    }

    struct Prepared {
        bool lowSpace = false;
        QList<DataBackup::Manifest> existing;
    };
    // Measuring the folders and reading manifests touches many files, so it is done off the main
    // thread. The newest manifest from each of the two places is collected, at most two, for the
    // copy to work with.
    auto prepare = [this, folders, root, bundleID]() {
        Prepared prepared;
        prepared.lowSpace = lacksRoom(folders, root, m_volumes, m_sizes);
        if (const std::optional<Snapshot> newest = newestSnapshot(root, bundleID))
            prepared.existing.append(newest->manifest);
        if (const std::optional<Snapshot> beside = newestBesideArchives(root, bundleID))
            prepared.existing.append(beside->manifest);
        return prepared;
    };
    const Prepared prepared = co_await runOffMain(std::move(prepare));
    if (prepared.lowSpace)
        co_return Outcome::lowSpace();

    // Progress begins only after the last early return, so none of the returns above has to clear
    // it.
    DataProgress::shared().begin(bundleID, DataProgress::Kind::backingUp);
    DataBackup::SnapshotRequest request;
    request.bundleID = bundleID;
    request.label = label;
    request.kind = kind;
    request.folders = folders;
    request.directory = *directory;
    request.existing = prepared.existing;
    request.date = Timestamp::fromDateTime(m_clock.now());
    // The app may be opened after the check above, so the copy is given the means to ask again.
    // This callback and the next are handed to work off the main thread and hold their own copies
    // of the strings.
    request.appStillClosed = [this, appPath] { return processesInsideBundle(appPath, m_processes).isEmpty(); };
    request.progress = [bundleID](qint64 done, qint64 total) { DataProgress::shared().report(bundleID, done, total); };
    auto copy = [this, request]() { return DataBackup::takeSnapshot(request, m_cloner, m_clock); };
    const Outcome outcome = co_await runOffMain(std::move(copy));
    // Cleared whatever the outcome, and before the trimming, which reports no progress.
    DataProgress::shared().clear(bundleID);

    // Only a saved snapshot can push the store over its budget. The bump comes after the trimming,
    // so those who read the state again find what was kept.
    if (outcome.value == Outcome::Case::saved) {
        auto trim = [this, root]() { DataBackup::enforceBudget(root, DataBackup::dataBudget, m_sizes); };
        co_await runOffMain(std::move(trim));
        BackupState::shared().postBump();
    }
    co_return outcome;
}

QStringList AppDataBackups::dataLocations(const QString &appPath, const QString &bundleID) const
{
    // The path is cleaned first because a trailing slash would leave an empty file name. Only the
    // last suffix is dropped: `/Applications/Foo.bar.app/` gives `Foo.bar`.
    const QString fileName = QFileInfo(QDir::cleanPath(appPath)).completeBaseName();
    return DataBackup::locationCandidates(m_folders.userApplicationSupport(), bundleID, readBundleName(appPath),
                                          fileName);
}

QStringList AppDataBackups::dataLocationsToBackUp(const QString &appPath, const QString &bundleID) const
{
    return dataLocationsToBackUp(appPath, bundleID, m_store.backupsRoot());
}

// Leaves out a data folder that is related to the store's root in any way: copying a folder that
// holds the store would copy the backups into themselves.
QStringList AppDataBackups::dataLocationsToBackUp(const QString &appPath, const QString &bundleID,
                                                  const QString &root) const
{
    QStringList kept;
    const QStringList folders = dataLocations(appPath, bundleID);
    for (const QString &folder : folders) {
        // By identity, links resolved; a root that cannot be placed counts as inside.
        if (folderRelation(root, folder) == FolderRelation::unrelated)
            kept.append(folder);
    }
    return kept;
}

// Relies on `snapshots` listing the newest first.
std::optional<Snapshot> AppDataBackups::newestSnapshot(const QString &root, const QString &bundleID)
{
    const std::optional<QString> directory = StorePath::of(root, {bundleID, StorePath::snapshots});
    if (!directory)
        return std::nullopt;
    const QList<Snapshot> found = DataBackup::snapshots(*directory);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// Folders without a complete manifest are passed over. Of two with the same date, the one listed
// first stays.
std::optional<Snapshot> AppDataBackups::newestBesideArchives(const QString &root, const QString &bundleID)
{
    const std::optional<QString> appFolder = StorePath::of(root, {bundleID});
    if (!appFolder)
        return std::nullopt;
    std::optional<Snapshot> newest;
    const QStringList candidates = DataBackup::dataFolders(*appFolder);
    for (const QString &candidate : candidates) {
        std::optional<DataBackup::Manifest> manifest = DataBackup::readCompleteManifest(candidate);
        if (manifest && (!newest || manifest->date > newest->manifest.date))
            newest = Snapshot{candidate, std::move(*manifest)};
    }
    return newest;
}

std::optional<Snapshot> AppDataBackups::latestDataBesideArchives(const QString &bundleID) const
{
    return newestBesideArchives(m_store.backupsRoot(), bundleID);
}

std::optional<Snapshot> AppDataBackups::latestDataBackup(const QString &bundleID) const
{
    return latestDataBackup(m_store.backupsRoot(), bundleID);
}

std::optional<Snapshot> AppDataBackups::latestDataBackup(const QString &base, const QString &bundleID)
{
    std::optional<Snapshot> latest = newestSnapshot(base, bundleID);
    std::optional<Snapshot> beside = newestBesideArchives(base, bundleID);
    // On equal dates the one from the snapshots folder wins, since only a strictly later date
    // replaces it.
    if (beside && (!latest || beside->manifest.date > latest->manifest.date))
        latest = std::move(beside);
    return latest;
}

std::optional<DataBackup::Manifest> AppDataBackups::latestDataManifest(const QString &bundleID) const
{
    std::optional<Snapshot> latest = latestDataBackup(bundleID);
    if (!latest)
        return std::nullopt;
    return std::move(latest->manifest);
}

// Looks for the snapshot in the snapshots folder first and then beside the archives, with the same
// owner for both, and is empty when neither place yields restore pairs.
std::optional<QList<DataBackup::RestorePair>>
AppDataBackups::findDataSnapshot(const QString &snapshot, const QString &bundleID, const QString &appPath) const
{
    const QString base = m_store.backupsRoot();
    const std::optional<QString> appFolder = StorePath::of(base, {bundleID});
    const std::optional<QString> directory = StorePath::of(base, {bundleID, StorePath::snapshots});
    if (!appFolder || !directory)
        return std::nullopt;
    const DataBackup::DataOwner owner = dataOwner(bundleID, appPath);
    if (auto pairs = DataBackup::restorePairsForSnapshot(snapshot, *directory, owner))
        return pairs;
    return DataBackup::restorePairsForSnapshot(snapshot, *appFolder, owner);
}

DataBackup::DataOwner AppDataBackups::dataOwner(const QString &bundleID, const QString &appPath) const
{
    return {bundleID, appPath, m_folders.userApplicationSupport()};
}

QCoro::Task<std::optional<DataBackup::Space>> AppDataBackups::backupSpace() const
{
    // Without an available store the home folder stands in for it.
    QString volume = QDir::cleanPath(m_store.availableBackupsRoot().value_or(QDir::homePath()));
    // Until something is kept the store's folder is not made: its space is that of the volume
    // it will be made on.
    while (!QFileInfo(volume).isDir()) {
        // Climbs to the nearest folder that exists: if `/mnt/disk/a/b` and `/mnt/disk/a` are
        // missing, `/mnt/disk` is measured. The root is its own parent, which ends the loop.
        const QString parent = QFileInfo(volume).absolutePath();
        if (parent == volume)
            break;
        volume = parent;
    }
    auto measure = [this, volume]() { return DataBackup::volumeSpace(volume, m_volumes, m_sizes); };
    co_return co_await runOffMain(std::move(measure));
}

// Tells only that the app has a folder in the store, without reading any manifest in it.
bool AppDataBackups::hasBackups(const QString &bundleID) const
{
    const std::optional<QString> appFolder = StorePath::of(m_store.backupsRoot(), {bundleID});
    return appFolder && QFileInfo(*appFolder).isDir();
}

DataBackup::RestorePlaces AppDataBackups::restorePlaces() const
{
    return {m_folders.userApplicationSupport(), m_store.storeRoots()};
}

// Volume space that cannot be read counts as enough, so it does not stop the backup. Room exactly
// equal to the need is enough too.
bool AppDataBackups::lacksRoom(const QStringList &folders, const QString &root, const VolumeInfo &volumes,
                               const PrivateSize &sizes)
{
    const DataBackup::Measure measured = DataBackup::measureItems(folders);
    const std::optional<DataBackup::Space> space = DataBackup::volumeSpace(root, volumes, sizes);
    if (!space)
        return false;
    // On a volume that clones, the need follows the number of files and not their size: 200 files
    // need 200 times `bytesPerClonedFile`, however large they are. Elsewhere the full measured
    // bytes must fit.
    const qint64 need = space->clones ? measured.files * bytesPerClonedFile : measured.bytes;
    return space->spare < need;
}

} // namespace quillmoss
