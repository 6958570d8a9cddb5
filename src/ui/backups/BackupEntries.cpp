#include "ui/backups/BackupEntries.h"

#include "records/AppLanguage.h"
#include "records/ByteCountText.h"
#include "records/RelativeDayTimeText.h"
#include "ui/backups/DataContents.h"

#include <algorithm>

namespace quillmoss {

QList<BackupGroups::Entry> BackupEntries::entries(const BackupGroups::AppGroup &group)
{
    QList<BackupGroups::Entry> entries;
    for (const Backup &backup : group.backups)
        entries.append({backup.url, backup.date, backup, backup.data});
    if (group.snapshot)
        entries.append({group.snapshot->data.url, group.snapshot->data.date, std::nullopt, group.snapshot->data});
    std::stable_sort(entries.begin(), entries.end(), BackupGroups::Entry::sortsBefore);
    return entries;
}

QString BackupEntries::note(const BackupGroups::Entry &entry)
{
    QStringList parts;
    if (entry.backup && entry.backup->isForward)
        parts.append(localizedInAppLanguage("Newer"));
    if (entry.data) {
        parts.append(localizedInAppLanguage("Data"));
        if (entry.data->manifest)
            parts.append(DataBackup::kindLabel(*entry.data->manifest));
    }
    return parts.join(QStringLiteral(" · "));
}

qint64 BackupEntries::size(const BackupGroups::Entry &entry)
{
    return (entry.backup ? entry.backup->size : 0) + (entry.data ? entry.data->logicalBytes : 0);
}

bool BackupEntries::hasContents(const BackupGroups::Entry &entry)
{
    return entry.data && entry.data->manifest;
}

BackupEntries::Action BackupEntries::action(const BackupGroups::AppGroup &group, const BackupGroups::Entry &entry)
{
    const bool forward = entry.backup && entry.backup->isForward;
    if (!group.record)
        return entry.backup && !forward ? Action::reinstall : Action::none;
    return entry.data && !forward ? Action::restoreData : Action::none;
}

QString BackupEntries::actionTitle(Action action)
{
    switch (action) {
    case Action::none:
        return {};
    case Action::restoreData:
        return localizedInAppLanguage("Restore data…");
    case Action::reinstall:
        return localizedInAppLanguage("Reinstall…");
    }
    return {};
}

QList<BackupEntryLine> BackupEntries::rows(const BackupGroups::AppGroup &group, const Context &context)
{
    const QList<BackupGroups::Entry> list = entries(group);
    QList<BackupEntryLine> rows;
    for (const BackupGroups::Entry &entry : list) {
        const Action kind = action(group, entry);
        BackupEntryLine row{
            .id = entry.id,
            .date = relativeDayTimeText(entry.date.toDateTime(), context.now, context.locale, context.zone),
            .version = entry.backup ? entry.backup->version : QString(),
            .latest = entry.id == list.first().id,
            .note = note(entry),
            .size = fileByteCount(size(entry), context.locale),
            .action = actionTitle(kind),
            .actionKind = kind == Action::reinstall     ? QStringLiteral("reinstall")
                          : kind == Action::restoreData ? QStringLiteral("restore")
                                                        : QString(),
            .hasContents = hasContents(entry),
            .expanded = context.expanded.contains(entry.id),
            .contentLines = {},
            .leftOut = {},
        };
        if (row.hasContents) {
            const DataBackup::Manifest &manifest = *entry.data->manifest;
            row.contentLines = DataContents::lines(manifest, context.locale);
            row.leftOut = DataContents::leftOutLine(manifest, context.locale);
        }
        rows.append(row);
    }
    return rows;
}

} // namespace quillmoss
