/*
 * Works out where the backup store lies, judges folders offered as a new place for it, and moves
 * it there. The root comes from a stored location or, failing that, the default under the
 * application support folder. A move plans its space, takes the store lock for moving, copies
 * entry by entry, calls the commit callback, and clears the old entries last, so a failed copy
 * leaves the old store whole. While the lock is in its moving state availableBackupsRoot() gives
 * no root, which keeps callers that ask it from writing into a store in transit.
 */
#include "backups/RollbackStore.h"

#include "backups/BackupsLog.h"
#include "backups/FolderRelation.h"
#include "backups/StoreFiles.h"
#include "backups/StoreLock.h"
#include "backups/StorePath.h"
#include "core/Async.h"
#include "core/FileTree.h"
#include "platform/TreeCopier.h"
#include "platform/UserDefaults.h"
#include "platform/UserFolders.h"
#include "platform/VolumeInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringList>

#include <array>
#include <filesystem>
#include <system_error>

namespace quillmoss {

namespace {

// The file systems a store may go on: local ones that keep modes, links and extended attributes.
bool isSupportedFileSystem(QStringView type)
{
    static constexpr std::array<const char16_t *, 5> supported{u"ext4", u"btrfs", u"xfs", u"f2fs", u"zfs"};
    for (const char16_t *name : supported) {
        if (type == QStringView(name))
            return true;
    }
    return false;
}

bool isRelated(const std::optional<FolderRelation> &relation)
{
    // A path that cannot be placed is treated as the worst case.
    return !relation || *relation != FolderRelation::unrelated;
}

// Whether anything, a dangling link included, is at `path`.
bool somethingAt(const QString &path)
{
    std::error_code error;
    // symlink_status() looks at the link itself; following it would report a dangling link as
    // nothing there.
    return std::filesystem::exists(std::filesystem::symlink_status(QFile::encodeName(path).toStdString(), error));
}

void postProgress(const RollbackStore::MoveProgress &progress, int done, int total)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!progress || !application)
        return;
    // Queued to the application object's thread, with copies of the values, so the copying does
    // not wait for the receiver.
    QMetaObject::invokeMethod(
        application, [progress, done, total] { progress(done, total); }, Qt::QueuedConnection);
}

struct MovePlan {
    // Starts as refused, so the early return in planMove() needs no further marking.
    bool refused = true;
    QStringList entries;
    qint64 needed = 0;
    std::optional<qint64> free;
};

MovePlan planMove(const QString &source, const QString &target, const VolumeInfo &volumes)
{
    MovePlan plan;
    // Asked both ways round, to catch the target inside the source as well as the source inside
    // the target. Either would have the copy and the later clearing work on the same files.
    if (isRelated(folderRelation(target, source)) || isRelated(folderRelation(source, target))) {
        qCWarning(lcRollback).noquote() << "the store is not moved from" << source << "to" << target
                                        << ": one is, or lies inside, the other";
        return plan;
    }
    plan.refused = false;
    plan.entries = StoreFiles::backupItemsToMove(source);
    // Nothing to move is not a refusal: the move goes on with no entries, creates the target and
    // still commits the new location.
    if (plan.entries.isEmpty())
        return plan;
    for (const QString &entry : std::as_const(plan.entries))
        plan.needed += StoreFiles::regularFileBytes(entry);
    // A target not yet created has no volume to ask about, so its parent folder is measured
    // instead.
    const QString measured = QFileInfo(target).isDir() ? target : QFileInfo(target).absolutePath();
    // Without facts `free` stays unset, and copyBackupStore() then skips the space check instead
    // of failing the move.
    if (const std::optional<VolumeInfo::Facts> facts = volumes.facts(measured))
        plan.free = facts->availableBytes;
    return plan;
}

void removeAll(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (!FileTree::removeItem(path))
            qCWarning(lcRollback).noquote() << "could not remove" << path;
    }
}

// After a complete move: the old entries go, and so does a chosen old root left with nothing
// but Finder litter. The default root stays whatever it holds; the restore journal is read there.
void clearSource(const QStringList &entries, const QString &source, const QString &defaultRoot)
{
    removeAll(entries);
    // A source whose relation to the default root cannot be determined is kept too, since
    // isRelated() counts that as related.
    if (!defaultRoot.isEmpty() && isRelated(folderRelation(source, defaultRoot)))
        return;
    // A folder that cannot be read cannot be judged by its listing, so it is left alone.
    const QDir root(source);
    if (!root.exists() || !root.isReadable())
        return;
    const QStringList left = StoreFiles::entryNames(source);
    for (const QString &name : left) {
        if (name != StorePath::finderInfo.name)
            return;
    }
    FileTree::removeItem(source);
}

} // namespace

RollbackStore::RollbackStore(const UserDefaults &defaults, const UserFolders &folders, const VolumeInfo &volumes,
                             TreeCopier &copier)
    : m_defaults(defaults)
    , m_folders(folders)
    , m_volumes(volumes)
    , m_copier(copier)
{}

std::optional<QString> RollbackStore::backupLocation() const
{
    const std::optional<QString> stored = m_defaults.stringValue(QString::fromUtf16(locationKey));
    if (!stored || stored->isEmpty())
        return std::nullopt;
    // A relative path would name a folder that depends on where the program was started.
    if (!QDir::isAbsolutePath(*stored) || stored->contains(QChar(0))) {
        qCWarning(lcRollback).noquote() << "the backup location" << *stored
                                        << "is no absolute path; the default location is used";
        return std::nullopt;
    }
    // One spelling per folder, which lets storeRoots() drop repeats by comparing text.
    return QDir::cleanPath(*stored);
}

QString RollbackStore::defaultRoot() const
{
    return StorePath::of(m_folders.applicationSupport(), {StorePath::defaultStoreFolder}).value_or(QString());
}

QString RollbackStore::backupsRoot() const
{
    // Names the root whether or not the location can be reached. Use availableBackupsRoot() before
    // writing.
    if (const std::optional<QString> location = backupLocation())
        return StorePath::of(*location, {StorePath::chosenStoreFolder}).value_or(QString());
    return defaultRoot();
}

std::optional<QString> RollbackStore::availableBackupsRoot() const
{
    if (isMovingBackupStore())
        return std::nullopt;
    const std::optional<QString> location = backupLocation();
    if (!location) {
        const QString root = defaultRoot();
        return root.isEmpty() ? std::nullopt : std::optional(root);
    }
    // A chosen location that is gone, such as an unmounted disk, yields nothing here. Falling back
    // to the default root would split the store between two places.
    if (!QFileInfo(*location).isDir())
        return std::nullopt;
    return StorePath::of(*location, {StorePath::chosenStoreFolder});
}

QStringList RollbackStore::storeRoots() const
{
    QStringList roots;
    // The default root stays in the list when another location is chosen. With none chosen both
    // calls give the same path, and it is listed once.
    for (const QString &root : {backupsRoot(), defaultRoot()}) {
        if (!root.isEmpty() && !roots.contains(root))
            roots.append(root);
    }
    return roots;
}

QString RollbackStore::restoreJournalURL() const
{
    // Built on the default root and not on backupsRoot(), so the journal's path does not change
    // when the store moves.
    const QString root = defaultRoot();
    if (root.isEmpty())
        return {};
    return StorePath::of(root, {StorePath::restoreJournal}).value_or(QString());
}

bool RollbackStore::backupLocationMissing() const
{
    const std::optional<QString> location = backupLocation();
    return location && !QFileInfo(*location).isDir();
}

bool RollbackStore::isMovingBackupStore()
{
    return StoreLock::process().isMoving();
}

BackupLocationCheck RollbackStore::checkBackupLocation(const QString &folder) const
{
    using Case = BackupLocationCheck::Case;
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir())
        return {Case::unusable};

    // By identity, so a link or a bind mount to the store is caught like the store itself.
    const QString current = backupsRoot();
    // With no current root there is nothing to collide with, so the relation starts as unrelated
    // and the tests below let the folder through.
    std::optional<FolderRelation> toCurrent = FolderRelation::unrelated;
    if (!current.isEmpty()) {
        toCurrent = folderRelation(folder, current);
        // The user picks the folder around the store, not the store. If the store is the
        // chosen-store folder in `/data`, picking `/data` again would lead to the same place,
        // which comparing `/data` with the store alone would miss.
        const std::optional<QString> storeFolder = StorePath::of(folder, {StorePath::chosenStoreFolder});
        const std::optional<FolderRelation> storeToCurrent =
            storeFolder ? folderRelation(*storeFolder, current) : std::nullopt;
        if (toCurrent == FolderRelation::same || storeToCurrent == FolderRelation::same)
            return {Case::sameLocation};
    }
    if (toCurrent == FolderRelation::inside)
        return {Case::insideBackups};
    // The default root itself would put the store inside it, where it would pass for an app folder.
    if (const QString fallback = defaultRoot(); !fallback.isEmpty()) {
        const std::optional<FolderRelation> toDefault = folderRelation(folder, fallback);
        if (toDefault == FolderRelation::same || toDefault == FolderRelation::inside)
            return {Case::insideBackups};
    }
    // An undetermined relation refuses the folder, since it might still be the store under another
    // path.
    if (!toCurrent)
        return {Case::unusable};

    const std::optional<VolumeInfo::Facts> facts = m_volumes.facts(folder);
    if (!facts)
        return {Case::unusable};
    // The order picks the reason given: a read-only network share is reported as not local, and a
    // read-only disk with an unsupported file system as not writable.
    if (VolumeInfo::isNetworkFileSystem(facts->fileSystemType))
        return {Case::notLocal};
    if (facts->readOnly)
        return {Case::notWritable};
    if (!isSupportedFileSystem(facts->fileSystemType))
        return BackupLocationCheck::unsupported(facts->fileSystemType);
    // Asked about the folder itself, which may refuse writes on a volume that is mounted writable.
    return m_volumes.isWritable(folder) ? BackupLocationCheck{Case::usable} : BackupLocationCheck{Case::notWritable};
}

QCoro::Task<BackupMoveResult> RollbackStore::copyBackupStore(QString source, QString target, MoveProgress progress,
                                                             MoveCommit commit)
{
    const VolumeInfo *volumes = &m_volumes;
    auto plan = [source, target, volumes] { return planMove(source, target, *volumes); };
    const MovePlan planned = co_await runOffMain(std::move(plan));
    if (planned.refused)
        co_return BackupMoveResult{BackupMoveResult::Case::failed};
    // Compared only when the free space is known. `needed` comes from the listing made before the
    // lock was taken, so entries added since are not counted.
    if (planned.free && *planned.free < planned.needed)
        co_return BackupMoveResult{BackupMoveResult::Case::notEnoughSpace, planned.needed, *planned.free};

    StoreLock *lock = &StoreLock::process();
    // Listed again once the writers are gone: an app folder a writer added while the move waited
    // for it goes along instead of staying behind in the old root.
    auto begin = [lock, source]() -> std::optional<QStringList> {
        // Has to wait for writers to finish, so it runs off the main thread. A refusal means
        // another move holds the lock, and endMove() must not be called for it.
        if (!lock->beginMove())
            return std::nullopt;
        return StoreFiles::backupItemsToMove(source);
    };
    const std::optional<QStringList> entries = co_await runOffMain(std::move(begin));
    if (!entries) {
        qCWarning(lcRollback) << "the store is already being moved";
        co_return BackupMoveResult{BackupMoveResult::Case::failed};
    }
    const BackupMoveResult result =
        co_await copyEntries(*entries, std::move(source), std::move(target), std::move(progress), std::move(commit));
    // Reached for a failed copy as for a complete one. A return added between beginMove() and here
    // would leave the store marked as moving, and availableBackupsRoot() without an answer.
    lock->endMove();
    co_return result;
}

QCoro::Task<BackupMoveResult> RollbackStore::copyEntries(QStringList entries, QString source, QString target,
                                                         MoveProgress progress, MoveCommit commit)
{
    const BackupMoveResult failed{BackupMoveResult::Case::failed};
    if (!QDir().mkpath(target)) {
        qCWarning(lcRollback).noquote() << "could not create" << target;
        co_return failed;
    }
    const int total = static_cast<int>(entries.size());
    QStringList created;
    for (int index = 0; index < total; ++index) {
        // Reports the entries finished so far: for three entries 0, 1 and 2 of 3, then 3 of 3
        // after the loop.
        postProgress(progress, index, total);
        const QString name = QFileInfo(entries[index]).fileName();
        const QString destination = StorePath::of(target, {name}).value_or(QString());
        // Has to be asked before the copy, which may create the destination. It decides what a
        // failure may undo: with A and C new, B already there and C failing, A and the partial C
        // are removed and B stays.
        const bool existed = somethingAt(destination);
        const QString entry = entries[index];
        const bool copied = co_await m_copier.copy(entry, destination);
        if (!copied) {
            // What merged into a folder already at the target is left; it may hold more than this run's copy.
            if (!existed)
                created.append(destination);
            auto undo = [created] { removeAll(created); };
            co_await runOffMain(std::move(undo));
            qCWarning(lcRollback).noquote() << "the store stays in" << source << ":" << entry << "was not copied";
            // Returns before commit() and clearSource(), so the setting and the old entries are as
            // they were.
            co_return failed;
        }
        if (!existed)
            created.append(destination);
    }
    postProgress(progress, total, total);
    // Before anything of the old store goes: a stop after this point finds the setting on the
    // new, whole store; a stop before it, on the old one, still whole.
    if (commit)
        commit();
    auto clear = [entries, source, defaultRoot = defaultRoot()] { clearSource(entries, source, defaultRoot); };
    co_await runOffMain(std::move(clear));
    co_return BackupMoveResult{BackupMoveResult::Case::moved};
}

std::optional<QString> RollbackStore::volumeName(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    // Goes by the path's text alone, without asking the system what is mounted.
    // `/media/ann/Disk/x` and `/run/media/ann/Disk` both give `Disk`, while `/media/Disk` has too
    // few parts and gives nothing.
    const QStringList parts = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    if (parts.size() >= 2 && parts[0] == u"Volumes")
        return parts[1];
    if (parts.size() >= 3 && parts[0] == u"media")
        return parts[2];
    if (parts.size() >= 4 && parts[0] == u"run" && parts[1] == u"media")
        return parts[3];
    return std::nullopt;
}

} // namespace quillmoss
