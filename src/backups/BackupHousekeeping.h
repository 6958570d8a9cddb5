#pragma once

#include "core/Timestamp.h"

#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace quillmoss {

class Clock;
class RollbackStore;
class SystemPaths;
class UserDefaults;
class UserFolders;

// Keeps the store within the user's settings: the whole pass over every app folder (the
// rollback window, data retention, one data-only snapshot per app, leftovers of installs and
// snapshots that never finished, bundles of an older layout), and the kept-version count
// applied to every app once the user lowered it. Never blocks an update and reports nothing;
// what fails to go is tried again by the next pass.
//
// The calls start on the main thread, where the settings are read; the file work runs on the
// thread pool, holding the store's lock (nothing runs while the store is being moved).
// Everything handed in must outlive the object. A pass still running when the object goes
// stops at its next step instead of reading what went with it.
class BackupHousekeeping
{
public:
    // What the pass applies, read from the settings once per pass.
    struct Rules {
        // Data snapshots never expire without one.
        std::optional<std::chrono::seconds> retention;
        std::chrono::seconds window;
        Timestamp now;
    };

    BackupHousekeeping(const RollbackStore &store, const UserDefaults &defaults, const UserFolders &folders,
                       const SystemPaths &paths, Clock &clock);
    ~BackupHousekeeping();
    BackupHousekeeping(const BackupHousekeeping &) = delete;
    BackupHousekeeping &operator=(const BackupHousekeeping &) = delete;

    QCoro::Task<void> pruneBackupStore();
    // Bundles kept whole by an older layout, in its folder and in the store now in use, are
    // made unknown to Launch Services and removed; the older folder goes with them.
    QCoro::Task<void> removeLegacyBackups();
    // trimKeptVersions with the kept-version count in every app folder, then a BackupState bump.
    QCoro::Task<void> pruneAllKeptVersions();

    // The pass over `root` after the older bundles went: stale staging folders (in
    // `defaultRoot` too, where installs stage while a chosen drive is missing), then each app
    // folder but those of apps removed or returned less than a week ago, whose items wait for a
    // reinstall or the user's decision. `dataOn`: the apps whose data is backed up.
    static void pruneStore(const QString &root, const QString &defaultRoot, const Rules &rules,
                           const QSet<QString> &dataOn);

private:
    const RollbackStore &m_store;
    const UserDefaults &m_defaults;
    const UserFolders &m_folders;
    const SystemPaths &m_paths;
    Clock &m_clock;
    // Cleared when the object goes; a pass holds its own reference.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quillmoss
