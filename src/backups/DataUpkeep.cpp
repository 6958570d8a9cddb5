#include "backups/DataUpkeep.h"

#include "backups/DataListing.h"
#include "backups/DataLocations.h"
#include "backups/DataSnapshots.h"
#include "backups/StoreFiles.h"
#include "backups/StorePath.h"
#include "core/FileTree.h"
#include "platform/AtomicRename.h"
#include "platform/Trash.h"

#include <QDir>
#include <QList>

#include <algorithm>
#include <memory>
#include <mutex>

namespace quillmoss::DataBackup {

namespace {

struct TrashSlot {
    std::mutex mutex;
    TrashItem item = [](const QString &path) {
        static const std::unique_ptr<Trash> trash = Trash::system();
        return trash->moveToTrash(path);
    };
};

TrashSlot &trashSlot()
{
    static TrashSlot slot;
    return slot;
}

// The newest complete snapshot among the ".data" entries of `folder`, the others deleted.
std::optional<Summary> keepNewest(const QString &folder, const PrivateSize &sizes)
{
    QList<Summary> found;
    const QStringList candidates = dataFolders(folder);
    for (const QString &candidate : candidates) {
        if (std::optional<Summary> one = summary(candidate, sizes))
            found.append(std::move(*one));
    }
    if (found.isEmpty())
        return std::nullopt;
    std::stable_sort(found.begin(), found.end(), [](const Summary &a, const Summary &b) { return a.date > b.date; });
    for (qsizetype i = 1; i < found.size(); ++i)
        FileTree::removeItem(found.at(i).url);
    return found.first();
}

} // namespace

TrashItem trashItem()
{
    TrashSlot &slot = trashSlot();
    std::lock_guard guard(slot.mutex);
    return slot.item;
}

void setTrashItem(TrashItem item)
{
    TrashSlot &slot = trashSlot();
    std::lock_guard guard(slot.mutex);
    slot.item = std::move(item);
}

bool moveToTrash(const QString &path)
{
    const TrashItem item = trashItem();
    return item && item(path);
}

bool hasContent(const QString &folder)
{
    const std::optional<QList<ListedEntry>> entries = listFolder(folder);
    if (!entries)
        return false;
    return std::any_of(entries->cbegin(), entries->cend(), [](const ListedEntry &entry) {
        return entry.name != QStringView(manifestFileName) && entry.name != QStringView(StorePath::finderInfo.name);
    });
}

bool removeSnapshot(const QString &folder)
{
    if (!StoreFiles::somethingAt(folder))
        return true;
    if (hasContent(folder))
        return moveToTrash(folder);
    return FileTree::removeItem(folder);
}

void removeIfEmpty(const QString &folder)
{
    // Only a folder: a file or a link here is not an empty folder to tidy away.
    if (!isRealDirectory(folder))
        return;
    const std::optional<QList<ListedEntry>> entries = listFolder(folder);
    const bool onlyFinderInfo =
        !entries || std::all_of(entries->cbegin(), entries->cend(), [](const ListedEntry &entry) {
            return entry.name == QStringView(StorePath::finderInfo.name);
        });
    if (onlyFinderInfo)
        FileTree::removeItem(folder);
}

void adoptSnapshot(const QString &folder, const Manifest &manifest, const QString &directory)
{
    const QList<Snapshot> present = snapshots(directory);
    if (!present.isEmpty() && present.first().manifest.date >= manifest.date) {
        FileTree::removeItem(folder);
        return;
    }
    const std::optional<QString> target = StorePath::of(directory, {folderName(manifest.version, manifest.date)});
    if (!target)
        return;
    QDir().mkpath(directory);
    if (AtomicRename::withoutReplacing(folder, *target) != 0)
        return;
    const QStringList others = dataFolders(directory);
    for (const QString &other : others) {
        if (other != *target)
            FileTree::removeItem(other);
    }
}

void dropDuplicateSnapshots(const QString &directory, const Manifest &manifest)
{
    if (!manifest.fingerprint)
        return;
    const QList<Snapshot> present = snapshots(directory);
    for (const Snapshot &snapshot : present) {
        if (snapshot.manifest.fingerprint == manifest.fingerprint && snapshot.manifest.date <= manifest.date)
            FileTree::removeItem(snapshot.url);
    }
    removeIfEmpty(directory);
}

void enforceBudget(const QString &root, qint64 budget, const PrivateSize &sizes)
{
    const std::optional<QList<ListedEntry>> entries = listFolder(root);
    if (!entries)
        return;
    QList<Summary> survivors;
    for (const ListedEntry &entry : *entries) {
        // App folders only: not the store's hidden entries, and no link out of the store.
        const std::optional<QString> app = StorePath::of(root, {entry.name});
        if (!app || !entry.readable || entry.kind != ListedEntry::Kind::directory)
            continue;
        if (std::optional<Summary> beside = keepNewest(*app, sizes))
            survivors.append(std::move(*beside));
        const std::optional<QString> snapshotFolder = StorePath::of(*app, {StorePath::snapshots});
        if (std::optional<Summary> kept = snapshotFolder ? keepNewest(*snapshotFolder, sizes) : std::nullopt)
            survivors.append(std::move(*kept));
    }
    qint64 total = 0;
    for (const Summary &survivor : std::as_const(survivors))
        total += survivor.realBytes;
    std::stable_sort(survivors.begin(), survivors.end(),
                     [](const Summary &a, const Summary &b) { return a.date < b.date; });
    for (const Summary &survivor : std::as_const(survivors)) {
        if (total <= budget)
            break;
        FileTree::removeItem(survivor.url);
        total -= survivor.realBytes;
    }
}

} // namespace quillmoss::DataBackup
