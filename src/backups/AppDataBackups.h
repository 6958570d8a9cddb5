#pragma once

#include "backups/DataManifest.h"
#include "backups/DataOutcome.h"
#include "backups/DataRestorePairs.h"
#include "backups/DataSnapshots.h"
#include "backups/DataSpace.h"
#include "backups/OwnData.h"
#include "backups/RestorePlaces.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

class Clock;
class FileCloner;
class PrivateSize;
class ProcessTable;
class RollbackStore;
class UserFolders;
class VolumeInfo;

// The backup store's front door for app data outside the install pipeline: a data-only
// snapshot of one app, and the questions the views and the rollback ask of an app's data
// backups. The root is the one in force (backupsRoot); it is read from the defaults, so every
// call starts on the main thread. Everything handed in must outlive the object and every
// snapshot it runs.
class AppDataBackups
{
public:
    // What a file takes at least on a volume that clones files, for the room check.
    static constexpr qint64 bytesPerClonedFile = 4096;

    AppDataBackups(const RollbackStore &store, const UserFolders &folders, const VolumeInfo &volumes,
                   const PrivateSize &sizes, const FileCloner &cloner, const ProcessTable &processes, Clock &clock);

    // One snapshot into <root>/<bundle id>/Snapshot. driveMissing, appOpen, nothing and
    // lowSpace are answered, in that order, before any progress is shown; the copy runs on the
    // thread pool with its progress in DataProgress, and a saved snapshot trims the store to
    // its budget and bumps BackupState.
    QCoro::Task<DataBackup::Outcome> snapshotData(QString appPath, QString bundleID, QString label,
                                                  DataBackup::SnapshotKind kind);

    // The app's data folders, by its bundle id and by the CFBundleName of its Info.plist.
    QStringList dataLocations(const QString &appPath, const QString &bundleID) const;
    // Those without any folder that is or holds the store root, so the store is never copied
    // into itself.
    QStringList dataLocationsToBackUp(const QString &appPath, const QString &bundleID) const;
    // The same against a root read beforehand, for work off the main thread.
    QStringList dataLocationsToBackUp(const QString &appPath, const QString &bundleID, const QString &root) const;

    // The newest complete "<label>.data" kept beside the app's archives (the first listed of
    // equal dates).
    std::optional<DataBackup::Snapshot> latestDataBesideArchives(const QString &bundleID) const;
    // The newest complete data backup of either kind; on equal dates the data-only snapshot.
    std::optional<DataBackup::Snapshot> latestDataBackup(const QString &bundleID) const;
    // The same in a root handed in, for work off the main thread.
    static std::optional<DataBackup::Snapshot> latestDataBackup(const QString &root, const QString &bundleID);
    std::optional<DataBackup::Manifest> latestDataManifest(const QString &bundleID) const;
    // The restore pairs of a folder that is one of the app's data backups, directly in its
    // snapshot folder or beside its archives, holding data that is the own of the app at
    // `appPath` (DataBackup::notOwnDataReason).
    std::optional<QList<DataBackup::RestorePair>> findDataSnapshot(const QString &snapshot, const QString &bundleID,
                                                                   const QString &appPath) const;
    // Who `bundleID`'s data belongs to, for the check of data about to be put back for the app
    // at `appPath`.
    DataBackup::DataOwner dataOwner(const QString &bundleID, const QString &appPath) const;
    // The room of the store's volume, or of the home folder's while the store is not available.
    QCoro::Task<std::optional<DataBackup::Space>> backupSpace() const;
    // The store has a folder for the app, whatever it holds.
    bool hasBackups(const QString &bundleID) const;

    // Where a data restore may act now.
    DataBackup::RestorePlaces restorePlaces() const;

    // The volume of `root` has too little room for a copy of `folders`; one whose room cannot be
    // read has enough. Blocking.
    static bool lacksRoom(const QStringList &folders, const QString &root, const VolumeInfo &volumes,
                          const PrivateSize &sizes);

private:
    static std::optional<DataBackup::Snapshot> newestSnapshot(const QString &root, const QString &bundleID);
    static std::optional<DataBackup::Snapshot> newestBesideArchives(const QString &root, const QString &bundleID);

    const RollbackStore &m_store;
    const UserFolders &m_folders;
    const VolumeInfo &m_volumes;
    const PrivateSize &m_sizes;
    const FileCloner &m_cloner;
    const ProcessTable &m_processes;
    Clock &m_clock;
};

} // namespace quillmoss
