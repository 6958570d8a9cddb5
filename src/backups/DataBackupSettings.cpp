#include "backups/DataBackupSettings.h"

#include "platform/UserDefaults.h"

namespace quillmoss {

std::optional<DataBackup::Retention> DataBackup::retentionFromDays(qint64 days)
{
    for (Retention retention :
         {Retention::threeDays, Retention::week, Retention::twoWeeks, Retention::month, Retention::untilDeleted}) {
        if (static_cast<qint64>(retention) == days)
            return retention;
    }
    return std::nullopt;
}

std::optional<std::chrono::seconds> DataBackup::interval(Retention retention)
{
    if (retention == Retention::untilDeleted)
        return std::nullopt;
    return std::chrono::seconds(static_cast<qint64>(retention) * 86400);
}

DataBackup::Schedule loadDataBackupSchedule(const UserDefaults &defaults)
{
    const std::optional<QString> stored = defaults.stringValue(QString::fromUtf16(DataBackup::scheduleKey));
    return stored ? fromRawValue<DataBackup::Schedule>(*stored).value_or(DataBackup::Schedule::never)
                  : DataBackup::Schedule::never;
}

DataBackup::Retention loadDataRetention(const UserDefaults &defaults)
{
    const qint64 days = defaults.integerValue(QString::fromUtf16(DataBackup::retentionKey)).value_or(3);
    return DataBackup::retentionFromDays(days).value_or(DataBackup::Retention::threeDays);
}

} // namespace quillmoss
