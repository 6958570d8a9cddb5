/*
 * Clears old items out of the backup store. A full prune first removes whole bundles of the older
 * layout, then collects the settings as plain values and hands them to a static walk over the app
 * folders on the thread pool. That walk prunes kept versions, snapshots and forward items, leaving
 * out apps that are removed or newly returned. A separate pass trims kept versions by count alone.
 * Both take the store's lock, and the full prune checks a shared flag after its waits because the
 * object may be destroyed while it is suspended.
 */
#include "backups/BackupHousekeeping.h"

#include "backups/BackupApps.h"
#include "backups/BackupState.h"
#include "backups/DataListing.h"
#include "backups/DataLocations.h"
#include "backups/DataManifest.h"
#include "backups/DataSnapshots.h"
#include "backups/KeptVersions.h"
#include "backups/RollbackSettings.h"
#include "backups/RollbackStore.h"
#include "backups/StoreFiles.h"
#include "backups/StoreLock.h"
#include "backups/StorePath.h"
#include "backups/StorePruning.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/FileTree.h"
#include "platform/LaunchServices.h"
#include "platform/UserFolders.h"
#include "records/DataBackupSettings.h"

#include <QFileInfo>

namespace quillmoss {

namespace {

// Whole bundles of the older layout in the app folders of `root`.
QStringList legacyBundles(const QString &root)
{
    QStringList bundles;
    const QStringList folderNames = BackupApps::keptAppFolderNames(root);
    for (const QString &folderName : folderNames) {
        const std::optional<QString> folder = StorePath::of(root, {folderName});
        if (!folder)
            continue;
        const QStringList names = StoreFiles::entryNames(*folder);
        for (const QString &name : names) {
            // Only the part after the last dot counts: "Example.1.app" gives "app" and is taken,
            // "2.1.zip" gives "zip" and is left.
            const QString suffix = QFileInfo(name).suffix();
            if (suffix != u"app" && suffix != u"app-backup")
                continue;
            if (const std::optional<QString> bundle = StorePath::of(*folder, {name}))
                bundles.append(*bundle);
        }
    }
    return bundles;
}

// The date of the newest complete data backup kept beside the archives. Without one it is
// distantPast, so a snapshot of ordinary date compares as newer.
Timestamp latestKeptData(const QString &folder)
{
    Timestamp latest = distantPast;
    const QStringList candidates = DataBackup::dataFolders(folder);
    for (const QString &candidate : candidates) {
        if (const std::optional<DataBackup::Manifest> manifest = DataBackup::readCompleteManifest(candidate))
            latest = std::max(latest, manifest->date);
    }
    return latest;
}

void pruneAppFolder(const QString &folder, bool dataOn, const BackupHousekeeping::Rules &rules)
{
    pruneKeptFolder(folder, rules.retention, dataOn, rules.now, rules.window);
    // Measured after the prune above, so only data that survived it is compared with the
    // snapshots.
    const Timestamp kept = latestKeptData(folder);
    const std::optional<QString> snapshotFolder = StorePath::of(folder, {StorePath::snapshots});
    if (snapshotFolder) {
        const QList<DataBackup::Snapshot> snapshots = DataBackup::snapshots(*snapshotFolder);
        // Keeps one newest data backup across both places, taking the first snapshot listed as the
        // newest. With kept data of day 8, a snapshot of day 10 is held; with kept data of day 12
        // it gets no such exception. On equal dates the snapshot is held.
        const bool keepNewest = dataOn && !snapshots.isEmpty() && snapshots.first().manifest.date >= kept;
        pruneSnapshotFolder(*snapshotFolder, rules.retention, keepNewest, rules.now);
    }
    const std::optional<QString> forward = StorePath::of(folder, {StorePath::forward});
    if (forward && StoreFiles::somethingAt(*forward)) {
        // Forward items get no exception for data backups, whatever `dataOn` says.
        pruneKeptFolder(*forward, rules.retention, false, rules.now, rules.window);
        const std::optional<QList<DataBackup::ListedEntry>> left = DataBackup::listFolder(*forward);
        if (!left || left->isEmpty())
            FileTree::removeItem(*forward);
    }
}

} // namespace

BackupHousekeeping::BackupHousekeeping(const RollbackStore &store, const UserDefaults &defaults,
                                       const UserFolders &folders, const SystemPaths &paths, Clock &clock)
    : m_store(store)
    , m_defaults(defaults)
    , m_folders(folders)
    , m_paths(paths)
    , m_clock(clock)
{}

// Tells a suspended prune that the members are gone. The coroutine has its own copy of the
// pointer, so the flag can still be read afterwards. It is a plain bool, so the object must be
// destroyed on the thread where the prune resumes.
BackupHousekeeping::~BackupHousekeeping()
{
    *m_alive = false;
}

QCoro::Task<void> BackupHousekeeping::pruneBackupStore()
{
    const std::shared_ptr<bool> alive = m_alive;
    // Held across every wait until the coroutine ends. removeLegacyBackups takes no lock of its
    // own and relies on this one.
    std::optional<StoreLock::WriteHold> hold = StoreLock::process().holdForWriting();
    if (!hold)
        co_return;
    co_await removeLegacyBackups();
    if (!*alive)
        co_return;

    const QString base = m_store.backupsRoot();
    if (base.isEmpty())
        co_return;
    // One time serves the whole pass, so every folder is judged against the same moment however
    // long the work takes.
    const Rules rules{dataRetentionInterval(m_defaults), rollbackWindow(m_defaults),
                      Timestamp::fromDateTime(m_clock.now())};
    auto list = [base]() { return BackupApps::keptAppFolderNames(base); };
    const QStringList names = co_await runOffMain(std::move(list));
    if (!*alive)
        co_return;
    // Settled before the pool takes over, so the walk reads no settings. With the schedule set to
    // never the set stays empty, and no app has its newest snapshot held back.
    QSet<QString> dataOn;
    if (loadDataBackupSchedule(m_defaults) != DataBackup::Schedule::never) {
        for (const QString &name : names) {
            if (isDataBackupEnabled(name, m_defaults))
                dataOn.insert(name);
        }
    }
    // Captures values and not the object, so the walk can finish even if the object is destroyed
    // meanwhile.
    auto prune = [base, defaultRoot = m_store.defaultRoot(), rules, dataOn]() {
        pruneStore(base, defaultRoot, rules, dataOn);
    };
    co_await runOffMain(std::move(prune));
}

QCoro::Task<void> BackupHousekeeping::removeLegacyBackups()
{
    const std::shared_ptr<bool> alive = m_alive;
    const LaunchServices launchServices(m_paths);
    const std::optional<QString> legacy = StorePath::of(m_folders.applicationSupport(), {StorePath::legacyStoreFolder});
    QStringList roots;
    if (legacy)
        roots.append(*legacy);
    // An empty root is left out, so no bundles are looked for under an empty path.
    if (const QString current = m_store.backupsRoot(); !current.isEmpty())
        roots.append(current);
    for (const QString &base : std::as_const(roots)) {
        auto find = [base]() { return legacyBundles(base); };
        const QStringList bundles = co_await runOffMain(std::move(find));
        for (const QString &bundle : bundles) {
            // Asked again for each bundle because every round suspends twice. Bundles not reached
            // by then are left for a later prune.
            if (!*alive)
                co_return;
            co_await launchServices.unregisterBundle(bundle);
            auto remove = [bundle]() { FileTree::removeItem(bundle); };
            co_await runOffMain(std::move(remove));
        }
        if (legacy && base == *legacy) {
            // The rest of the older store's folder goes only after its bundles have been
            // unregistered and removed one by one.
            auto remove = [base]() { FileTree::removeItem(base); };
            co_await runOffMain(std::move(remove));
        }
    }
}

QCoro::Task<void> BackupHousekeeping::pruneAllKeptVersions()
{
    const QString base = m_store.backupsRoot();
    // Read before the work moves to the pool, which gets only the number.
    const int keep = rollbackKeepCount(m_defaults);
    auto trim = [base, keep]() {
        const std::optional<StoreLock::WriteHold> hold = StoreLock::process().holdForWriting();
        const std::optional<QList<DataBackup::ListedEntry>> entries =
            hold ? DataBackup::listFolder(base) : std::nullopt;
        // A refused lock and an unreadable root end alike: nothing is trimmed and no bump is
        // posted.
        if (!entries)
            return false;
        for (const DataBackup::ListedEntry &entry : *entries) {
            if (const std::optional<QString> folder = StorePath::of(base, {entry.name}))
                trimKeptVersions(*folder, keep);
        }
        return true;
    };
    if (co_await runOffMain(std::move(trim)))
        BackupState::shared().postBump();
}

void BackupHousekeeping::pruneStore(const QString &root, const QString &defaultRoot, const Rules &rules,
                                    const QSet<QString> &dataOn)
{
    // While the store lies elsewhere, stale staging entries under the default root would be missed
    // by the loop below. When both roots are the same, the loop sweeps them.
    if (!defaultRoot.isEmpty() && defaultRoot != root) {
        if (const std::optional<QString> staging = StorePath::of(defaultRoot, {StorePath::staging}))
            sweepStaleEntries(*staging, rules.now, staleAge);
    }
    const std::optional<QList<DataBackup::ListedEntry>> entries = DataBackup::listFolder(root);
    if (!entries)
        return;
    for (const DataBackup::ListedEntry &entry : *entries) {
        // Staging sits among the app folders but follows its own age rule, so it must be caught
        // before it is treated as an app.
        if (entry.name == StorePath::staging.name) {
            if (const std::optional<QString> staging = StorePath::of(root, {StorePath::staging}))
                sweepStaleEntries(*staging, rules.now, staleAge);
            continue;
        }
        const std::optional<QString> folder = StorePath::of(root, {entry.name});
        if (!folder || !entry.readable || entry.kind != DataBackup::ListedEntry::Kind::directory)
            continue;
        // A removed app's items serve a reinstall, a returned app's the user's decision about its data.
        if (BackupApps::isRecentlyRemovedOrReturned(BackupApps::readKeptAppInfo(entry.name, root), rules.now))
            continue;
        // A folder without a readable sidecar is pruned as well, since a missing record does not
        // count as removed or returned.
        pruneAppFolder(*folder, dataOn.contains(entry.name), rules);
    }
}

} // namespace quillmoss
