/*
 * Converts between stored backup settings and menu entries. The functions that show a setting fall
 * back to an entry for odd numbers, while those that read a choice answer nullopt for an unknown
 * one, so the caller can leave the setting alone.
 */
#include "ui/settings/BackupMenuValues.h"

#include "ui/settings/OptionTitles.h"

namespace quillmoss::BackupMenuValues {

QString rollbackWindow(int days)
{
    switch (days) {
    case 30:
        return rawValue(RollbackWindow::month);
    case 14:
        return rawValue(RollbackWindow::fortnight);
    // Covers 7 and any number not offered: a stored 20 shows as the week.
    default:
        return rawValue(RollbackWindow::week);
    }
}

std::optional<int> daysOf(const QString &rollbackWindow)
{
    const std::optional<RollbackWindow> window = fromRawValue<RollbackWindow>(rollbackWindow);
    if (!window)
        return std::nullopt;
    switch (*window) {
    case RollbackWindow::week:
        return 7;
    case RollbackWindow::fortnight:
        return 14;
    case RollbackWindow::month:
        return 30;
    }
    return std::nullopt;
}

int keptVersions(int keep)
{
    // A stored 5, say, shows as one version.
    return static_cast<int>(keptVersionsFromRawValue(keep).value_or(KeptVersions::one));
}

std::optional<int> keepOf(int count)
{
    if (const std::optional<KeptVersions> kept = keptVersionsFromRawValue(count))
        return static_cast<int>(*kept);
    return std::nullopt;
}

QString retention(DataBackup::Retention retention)
{
    // Goes through the menu's own option type, whose raw texts retentionOf() reads back.
    return rawValue(dataRetentionOption(retention));
}

std::optional<DataBackup::Retention> retentionOf(const QString &raw)
{
    if (const std::optional<DataRetentionOption> option = fromRawValue<DataRetentionOption>(raw))
        return dataRetention(*option);
    return std::nullopt;
}

} // namespace quillmoss::BackupMenuValues
