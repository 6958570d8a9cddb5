#include "backups/DataMeasure.h"

#include "backups/DataListing.h"
#include "backups/DataLocations.h"
#include "backups/RealSizeCache.h"
#include "platform/PrivateSize.h"

namespace quillmoss::DataBackup {

namespace {

Measure measure(const DataFolder &folder)
{
    Measure total;
    const std::optional<QList<ListedEntry>> entries = folder.entries();
    if (!entries)
        return total;
    for (const ListedEntry &entry : *entries) {
        if (isSkippedName(entry.name) || !entry.readable)
            continue;
        if (entry.kind == ListedEntry::Kind::directory) {
            const Measure inner = measure(folder.child(entry));
            total.bytes += inner.bytes;
            total.files += inner.files;
        } else if (entry.kind == ListedEntry::Kind::regular) {
            total.bytes += entry.size;
            total.files += 1;
        }
    }
    return total;
}

} // namespace

Measure measureItem(const QString &folder)
{
    return measure(DataFolder::open(folder));
}

Measure measureItems(const QStringList &folders)
{
    Measure total;
    for (const QString &folder : folders) {
        const Measure one = measureItem(folder);
        total.bytes += one.bytes;
        total.files += one.files;
    }
    return total;
}

qint64 allocatedBytes(const QString &folder, const PrivateSize &sizes)
{
    qint64 total = 0;
    const std::optional<QList<ListedEntry>> entries = listFolder(folder);
    if (!entries)
        return total;
    for (const ListedEntry &entry : *entries) {
        if (!entry.readable)
            continue;
        const QString path = childPath(folder, entry.name);
        if (entry.kind == ListedEntry::Kind::directory)
            total += allocatedBytes(path, sizes);
        else if (entry.kind == ListedEntry::Kind::regular)
            total += sizes.privateBytes(path).value_or(entry.allocatedBytes);
    }
    return total;
}

qint64 realBytes(const QString &folder, const PrivateSize &sizes)
{
    return RealSizeCache::shared().bytes(folder, [&] { return allocatedBytes(folder, sizes); });
}

} // namespace quillmoss::DataBackup
