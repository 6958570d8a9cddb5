#include "backups/StorePruning.h"

#include "backups/DataListing.h"
#include "backups/DataLocations.h"
#include "backups/DataManifest.h"
#include "backups/DataSnapshots.h"
#include "backups/DataUpkeep.h"
#include "backups/KeptVersions.h"
#include "backups/StoreFiles.h"
#include "backups/StorePath.h"
#include "core/FileTree.h"

#include <QFileInfo>
#include <QList>

#include <algorithm>

namespace quillmoss {

namespace {

constexpr QStringView dataSuffix = u".data";
constexpr QStringView zipSuffix = u".zip";

bool exceeds(Timestamp date, Timestamp now, std::chrono::seconds limit)
{
    return ageOf(date, now) > double(limit.count());
}

bool isForwardFolder(const QString &folder)
{
    return QFileInfo(folder).fileName() == StorePath::forward.name;
}

// The names of a kept folder that its rules apply to, as paths; nothing when it cannot be listed.
QStringList keptItems(const QString &folder)
{
    QStringList items;
    const std::optional<QList<DataBackup::ListedEntry>> entries = DataBackup::listFolder(folder);
    if (!entries)
        return items;
    for (const DataBackup::ListedEntry &entry : *entries) {
        if (entry.name == StorePath::forward.name || entry.name == StorePath::snapshots.name)
            continue;
        if (const std::optional<QString> item = StorePath::of(folder, {entry.name}))
            items.append(*item);
    }
    return items;
}

void pruneKeptData(const QString &data, const QString &folder, std::optional<std::chrono::seconds> retention,
                   bool dataOn, Timestamp now)
{
    const std::optional<DataBackup::Manifest> manifest = DataBackup::readCompleteManifest(data);
    if (!manifest) {
        FileTree::removeItem(data);
        return;
    }
    const bool expired = retention && exceeds(manifest->date, now, *retention);
    const QString archive = data.chopped(dataSuffix.size()) + zipSuffix.toString();
    if (expired && !dataOn) {
        FileTree::removeItem(data);
        return;
    }
    if (!expired && StoreFiles::somethingAt(archive))
        return;
    if (const std::optional<QString> directory = StorePath::of(folder, {StorePath::snapshots}))
        DataBackup::adoptSnapshot(data, *manifest, *directory);
}

} // namespace

double ageOf(Timestamp date, Timestamp now)
{
    return now.secondsSinceReferenceDate - date.secondsSinceReferenceDate;
}

void pruneKeptFolder(const QString &folder, std::optional<std::chrono::seconds> retention, bool dataOn, Timestamp now,
                     std::chrono::seconds window)
{
    const QStringList items = keptItems(folder);
    QStringList data;
    // Archives first, so a data companion whose archive just went is seen without it.
    for (const QString &item : items) {
        if (item.endsWith(dataSuffix))
            data.append(item);
        else if (exceeds(modificationDateOrDistantPast(item), now, window))
            FileTree::removeItem(item);
    }
    const bool forward = isForwardFolder(folder);
    for (const QString &item : std::as_const(data)) {
        if (!forward) {
            pruneKeptData(item, folder, retention, dataOn, now);
            continue;
        }
        const std::optional<DataBackup::Manifest> manifest = DataBackup::readCompleteManifest(item);
        const Timestamp date = manifest ? manifest->date : modificationDateOrDistantPast(item);
        if (exceeds(date, now, window))
            DataBackup::removeSnapshot(item);
    }
}

void pruneSnapshotFolder(const QString &folder, std::optional<std::chrono::seconds> retention, bool keepNewest,
                         Timestamp now)
{
    if (!DataBackup::isRealDirectory(folder))
        return;
    const QStringList candidates = DataBackup::dataFolders(folder);
    for (const QString &candidate : candidates) {
        // A younger one may be a snapshot still being copied.
        if (!DataBackup::readCompleteManifest(candidate)
            && exceeds(modificationDateOrDistantPast(candidate), now, staleAge))
            FileTree::removeItem(candidate);
    }
    const QList<DataBackup::Snapshot> complete = DataBackup::snapshots(folder);
    for (qsizetype i = 1; i < complete.size(); ++i)
        FileTree::removeItem(complete.at(i).url);
    if (!complete.isEmpty() && retention && !keepNewest && exceeds(complete.first().manifest.date, now, *retention))
        FileTree::removeItem(complete.first().url);
    DataBackup::removeIfEmpty(folder);
}

void sweepStaleEntries(const QString &folder, Timestamp now, std::chrono::seconds maximumAge)
{
    const std::optional<QList<DataBackup::ListedEntry>> entries = DataBackup::listFolder(folder);
    if (!entries)
        return;
    for (const DataBackup::ListedEntry &entry : *entries) {
        if (!exceeds(modificationDateOrDistantPast(entry), now, maximumAge))
            continue;
        const QString path = DataBackup::childPath(folder, entry.name);
        bool dataGone = true;
        const QStringList data = DataBackup::dataFolders(path);
        for (const QString &snapshot : data)
            dataGone = DataBackup::removeSnapshot(snapshot) && dataGone;
        if (dataGone)
            FileTree::removeItem(path);
    }
}

void trimKeptVersions(const QString &folder, int keep)
{
    struct Archive {
        QString path;
        Timestamp date;
    };
    QList<Archive> archives;
    const std::optional<QList<DataBackup::ListedEntry>> entries = DataBackup::listFolder(folder);
    if (!entries)
        return;
    for (const DataBackup::ListedEntry &entry : *entries) {
        if (!entry.name.endsWith(zipSuffix) || entry.name.size() == zipSuffix.size())
            continue;
        if (const std::optional<QString> path = StorePath::of(folder, {entry.name}))
            archives.append({*path, modificationDateOrDistantPast(entry)});
    }
    std::stable_sort(archives.begin(), archives.end(),
                     [](const Archive &a, const Archive &b) { return a.date > b.date; });
    for (qsizetype i = std::max(1, keep); i < archives.size(); ++i) {
        const QString stem = archives.at(i).path.chopped(zipSuffix.size());
        FileTree::removeItem(archives.at(i).path);
        FileTree::removeItem(stem + QStringLiteral(".settings"));
        FileTree::removeItem(stem + dataSuffix.toString());
    }
}

} // namespace quillmoss
