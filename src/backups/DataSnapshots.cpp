#include "backups/DataSnapshots.h"

#include "backups/DataListing.h"
#include "backups/DataMeasure.h"
#include "backups/StorePath.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace quillmoss::DataBackup {

QString folderName(const QString &label, Timestamp date)
{
    QString name = label;
    name.replace(u'/', u'-').replace(u':', u'-');
    const auto seconds = static_cast<qint64>(std::floor(date.secondsSinceReferenceDate));
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(seconds + Timestamp::referenceDateUnixSeconds, Qt::UTC);
    return name + u' ' + QLocale::c().toString(moment, QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
           + QStringLiteral(".data");
}

QStringList dataFolders(const QString &folder)
{
    QStringList found;
    const std::optional<QList<ListedEntry>> entries = listFolder(folder);
    if (!entries)
        return found;
    for (const ListedEntry &entry : *entries) {
        if (entry.name.size() <= 5 || !entry.name.endsWith(u".data"))
            continue;
        if (const std::optional<QString> path = StorePath::of(folder, {entry.name}))
            found.append(*path);
    }
    return found;
}

QList<Snapshot> snapshots(const QString &folder)
{
    QList<Snapshot> found;
    const QStringList candidates = dataFolders(folder);
    for (const QString &candidate : candidates) {
        if (std::optional<Manifest> manifest = readCompleteManifest(candidate))
            found.append(Snapshot{candidate, std::move(*manifest)});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Snapshot &a, const Snapshot &b) { return a.manifest.date > b.manifest.date; });
    return found;
}

std::optional<Summary> summary(const QString &folder, const PrivateSize &sizes)
{
    std::optional<Manifest> manifest = readCompleteManifest(folder);
    if (!manifest)
        return std::nullopt;
    Summary made;
    made.url = folder;
    made.date = manifest->date;
    for (const Location &location : std::as_const(manifest->locations))
        made.logicalBytes += location.logicalBytes;
    made.realBytes = realBytes(folder, sizes);
    made.manifest = std::move(manifest);
    return made;
}

} // namespace quillmoss::DataBackup
