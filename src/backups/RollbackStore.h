#pragma once

#include "backups/BackupLocationCheck.h"
#include "backups/BackupMoveResult.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

class TreeCopier;
class UserDefaults;
class UserFolders;
class VolumeInfo;

// Where the backup store lives and whether it can be used now: in the program's Application
// Support folder by default, or in a folder the user chose (perhaps on a drive that comes and
// goes); how a folder is tested before the store goes there, and the move of the store's
// contents from one root to another. No root is cached: each answer reads the setting anew.
//
// The root operations read the user defaults, so they run where the defaults may be read (the
// main thread). Everything handed in must outlive the store and every move it runs.
class RollbackStore
{
public:
    // The folder the user chose (the parent of the store folder), as a standardized path.
    static constexpr const char16_t *locationKey = u"backupLocationPath";

    // Each report of a move: `done` of `total` entries copied.
    using MoveProgress = std::function<void(int done, int total)>;
    // Makes the target the store in force (writes the location setting); runs on the calling
    // thread once every entry is copied and before any source entry is removed.
    using MoveCommit = std::function<void()>;

    RollbackStore(const UserDefaults &defaults, const UserFolders &folders, const VolumeInfo &volumes,
                  TreeCopier &copier);

    // The chosen folder; nothing when none is set, or when the setting is no absolute path.
    std::optional<QString> backupLocation() const;
    // Application Support plus the default store folder; empty when Application Support is unknown.
    QString defaultRoot() const;
    // The root in force, without any check: the store folder in the chosen folder, else the
    // default root.
    QString backupsRoot() const;
    // The root to use now: nothing while the store is being moved, while the chosen folder is
    // missing (its drive is not connected) or when no root is known.
    std::optional<QString> availableBackupsRoot() const;
    // availableBackupsRoot gives a root.
    bool isBackupStoreAvailable() const { return availableBackupsRoot().has_value(); }
    // The roots the store's files may lie in: the root in force and the default root (once
    // when they are one); empty when no root is known.
    QStringList storeRoots() const;
    // Always in the default root, wherever the store lives, so an interrupted restore is found
    // while the chosen drive is missing; empty when Application Support is unknown.
    QString restoreJournalURL() const;
    // A folder is chosen and nothing but a folder is there.
    bool backupLocationMissing() const;
    // True exactly while a move copies entries; process-wide.
    static bool isMovingBackupStore();

    // What `folder` is worth as the new home of the store. Reads the file system, and asks the
    // volume only after the folder proved not to be, or be inside, a store root.
    BackupLocationCheck checkBackupLocation(const QString &folder) const;

    // Moves the store's entries from `source` to `target` (both roots): one copy per entry, then
    // `commit`, then the sources removed; hidden entries and the restore journal stay. A process
    // stopped at any point thus leaves the setting on a whole store. Each report (i, n) before
    // entry i and (n, n) at the end is posted to the application's thread, never awaited.
    // Refused as `failed`, touching nothing and committing nothing, when the two roots are one
    // folder or one lies inside the other, or another move runs. Holds the store lock alone from
    // raising the moving flag to lowering it.
    QCoro::Task<BackupMoveResult> copyBackupStore(QString source, QString target, MoveProgress progress,
                                                  MoveCommit commit = {});

    // The drive's name for a path on a removable drive: /Volumes/<name>, or where Linux mounts
    // them, /media/<user>/<name> and /run/media/<user>/<name>. Nothing for other paths.
    static std::optional<QString> volumeName(const QString &path);

private:
    QCoro::Task<BackupMoveResult> copyEntries(QStringList entries, QString source, QString target,
                                              MoveProgress progress, MoveCommit commit);

    const UserDefaults &m_defaults;
    const UserFolders &m_folders;
    const VolumeInfo &m_volumes;
    TreeCopier &m_copier;
};

} // namespace quillmoss
