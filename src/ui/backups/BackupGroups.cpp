#include "ui/backups/BackupGroups.h"

#include "backups/AppDataBackups.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace quillmoss {

QString BackupGroups::AppGroup::name() const
{
    if (record)
        return displayName.isEmpty() ? record->app.name : displayName;
    if (info)
        return info->name;
    return id;
}

Timestamp BackupGroups::AppGroup::latestDate() const
{
    const Timestamp kept = backups.isEmpty() ? distantPast : backups.first().date;
    const Timestamp data = snapshot ? snapshot->data.date : distantPast;
    return std::max(kept, data);
}

QList<Backup> BackupGroups::AppGroup::keptVersions() const
{
    QList<Backup> kept;
    for (const Backup &backup : backups) {
        if (!backup.isForward)
            kept.append(backup);
    }
    return kept;
}

bool BackupGroups::AppGroup::returnedWithData() const
{
    return record && info && info->returnedAt && !info->returnHandled.value_or(false) && hasCompleteData;
}

QCollator BackupGroups::nameCollator(const QLocale &locale)
{
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

bool BackupGroups::sortsBefore(const AppGroup &a, const AppGroup &b, const QCollator &collator)
{
    const Timestamp first = a.latestDate();
    const Timestamp second = b.latestDate();
    if (first != second)
        return first > second;
    const int order = collator.compare(a.name(), b.name());
    if (order != 0)
        return order < 0;
    return a.id < b.id;
}

qint64 BackupGroups::versionsTotal(const QList<AppGroup> &groups)
{
    qint64 total = 0;
    for (const AppGroup &group : groups) {
        for (const Backup &backup : group.backups)
            total += backup.size;
    }
    return total;
}

qint64 BackupGroups::dataTotal(const QList<AppGroup> &groups)
{
    qint64 total = 0;
    for (const AppGroup &group : groups) {
        for (const Backup &backup : group.backups)
            total += backup.data ? backup.data->realBytes : 0;
        if (group.snapshot)
            total += group.snapshot->data.realBytes;
    }
    return total;
}

QList<BackupGroups::AppGroup> BackupGroups::build(const QString &root, const QList<NamedRecord> &records,
                                                  const QLocale &locale, const PrivateSize &sizes)
{
    QMap<QString, AppGroup> table;
    const auto groupOf = [&table](const QString &id) -> AppGroup & {
        AppGroup &group = table[id];
        group.id = id;
        return group;
    };
    for (const Backup &backup : allKeptVersions(root, sizes))
        groupOf(backup.bundleID).backups.append(backup);
    for (const Snapshot &snapshot : allDataSnapshots(root, sizes))
        groupOf(snapshot.bundleID).snapshot = snapshot;

    // The first record of an id in the model's order names the group, as two installed copies
    // of one app share it.
    QHash<QString, const NamedRecord *> firstRecords;
    for (const NamedRecord &named : records) {
        if (!firstRecords.contains(named.record.id()))
            firstRecords.insert(named.record.id(), &named);
    }

    QList<AppGroup> groups;
    groups.reserve(table.size());
    for (AppGroup &group : table) {
        if (const NamedRecord *named = firstRecords.value(group.id)) {
            group.record = named->record;
            group.displayName = named->displayName;
        }
        group.info = BackupApps::readKeptAppInfo(group.id, root);
        // Only a group that could be a returned app needs the store's data read again.
        if (group.record && group.info && group.info->returnedAt && !group.info->returnHandled.value_or(false))
            group.hasCompleteData = AppDataBackups::latestDataBackup(root, group.id).has_value();
        if (!group.record)
            group.keptIcon = BackupApps::keptAppIcon(group.id, root);
        groups.append(std::move(group));
    }

    const QCollator collator = nameCollator(locale);
    std::stable_sort(groups.begin(), groups.end(),
                     [&collator](const AppGroup &a, const AppGroup &b) { return sortsBefore(a, b, collator); });
    return groups;
}

} // namespace quillmoss
