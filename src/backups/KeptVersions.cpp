#include "backups/KeptVersions.h"

#include "backups/DataListing.h"
#include "backups/StorePath.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace quillmoss {

namespace {

constexpr QStringView zipSuffix = u".zip";

Timestamp fromUnixNanoseconds(qint64 nanoseconds)
{
    return Timestamp{double(nanoseconds / 1'000'000'000 - Timestamp::referenceDateUnixSeconds)
                     + double(nanoseconds % 1'000'000'000) / 1e9};
}

// The app folders of the store: its entries with safe names, so no hidden one.
QStringList appFolders(const QString &root, QStringList *names)
{
    QStringList folders;
    const std::optional<QList<DataBackup::ListedEntry>> entries = DataBackup::listFolder(root);
    if (!entries)
        return folders;
    for (const DataBackup::ListedEntry &entry : *entries) {
        if (const std::optional<QString> folder = StorePath::of(root, {entry.name})) {
            folders.append(*folder);
            names->append(entry.name);
        }
    }
    return folders;
}

} // namespace

Timestamp modificationDateOrDistantPast(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return distantPast;
    return fromUnixNanoseconds(qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec);
}

Timestamp modificationDateOrDistantPast(const DataBackup::ListedEntry &entry)
{
    return entry.readable ? fromUnixNanoseconds(entry.modified) : distantPast;
}

QList<Backup> keptVersions(const QString &folder, const QString &bundleID, bool isForward, const PrivateSize &sizes)
{
    QList<Backup> found;
    const std::optional<QList<DataBackup::ListedEntry>> entries = DataBackup::listFolder(folder);
    if (!entries)
        return found;
    for (const DataBackup::ListedEntry &entry : *entries) {
        if (!entry.name.endsWith(zipSuffix) || entry.name.size() == zipSuffix.size())
            continue;
        const std::optional<QString> url = StorePath::of(folder, {entry.name});
        if (!url)
            continue;
        Backup backup;
        backup.bundleID = bundleID;
        backup.version = entry.name.chopped(zipSuffix.size());
        backup.url = *url;
        backup.isForward = isForward;
        backup.date = modificationDateOrDistantPast(entry);
        if (entry.readable)
            backup.size = entry.allocatedBytes > 0 ? entry.allocatedBytes : entry.size;
        if (const std::optional<QString> data = StorePath::of(folder, {backup.version + QStringLiteral(".data")}))
            backup.data = DataBackup::summary(*data, sizes);
        found.append(std::move(backup));
    }
    return found;
}

QList<Backup> allKeptVersions(const QString &root, const PrivateSize &sizes)
{
    QList<Backup> all;
    QStringList names;
    const QStringList folders = appFolders(root, &names);
    for (qsizetype i = 0; i < folders.size(); ++i) {
        all.append(keptVersions(folders.at(i), names.at(i), false, sizes));
        if (const std::optional<QString> forward = StorePath::of(folders.at(i), {StorePath::forward}))
            all.append(keptVersions(*forward, names.at(i), true, sizes));
    }
    std::stable_sort(all.begin(), all.end(), [](const Backup &a, const Backup &b) { return a.date > b.date; });
    return all;
}

QList<Snapshot> allDataSnapshots(const QString &root, const PrivateSize &sizes)
{
    QList<Snapshot> all;
    QStringList names;
    const QStringList folders = appFolders(root, &names);
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const std::optional<QString> directory = StorePath::of(folders.at(i), {StorePath::snapshots});
        const QList<DataBackup::Snapshot> found =
            directory ? DataBackup::snapshots(*directory) : QList<DataBackup::Snapshot>();
        if (found.isEmpty())
            continue;
        // Read again: the folder may have changed since it was listed.
        if (std::optional<DataBackup::Summary> newest = DataBackup::summary(found.first().url, sizes))
            all.append(Snapshot{names.at(i), std::move(*newest)});
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Snapshot &a, const Snapshot &b) { return a.data.date > b.data.date; });
    return all;
}

} // namespace quillmoss
