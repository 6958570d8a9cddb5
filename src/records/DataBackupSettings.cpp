#include "records/DataBackupSettings.h"

#include "platform/PropertyValue.h"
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

namespace {

// A list holding anything but texts is not a list of bundle ids: it reads as empty.
bool listContains(const UserDefaults &defaults, const char16_t *key, const QString &bundleID)
{
    const std::optional<PropertyValue::Array> stored = defaults.arrayValue(QString::fromUtf16(key));
    if (!stored)
        return false;
    bool found = false;
    for (const PropertyValue &element : *stored) {
        const std::optional<QString> id = element.asString();
        if (!id)
            return false;
        found = found || *id == bundleID;
    }
    return found;
}

void storeRuns(UserDefaults &defaults, const char16_t *key, const DataBackup::RunDates &runs)
{
    PropertyValue::Dictionary dictionary;
    for (auto it = runs.cbegin(); it != runs.cend(); ++it)
        dictionary.insert(it.key(), PropertyValue(it.value()));
    defaults.setDictionary(QString::fromUtf16(key), dictionary);
}

} // namespace

bool isDataBackupEnabled(const QString &bundleID, const UserDefaults &defaults)
{
    if (defaults.boolValue(QString::fromUtf16(DataBackup::allAppsKey)).value_or(false))
        return !listContains(defaults, DataBackup::excludedKey, bundleID);
    return listContains(defaults, DataBackup::appsKey, bundleID);
}

DataBackup::RunDates loadSnapshotRuns(const UserDefaults &defaults, const char16_t *key)
{
    const std::optional<PropertyValue::Dictionary> stored = defaults.dictionaryValue(QString::fromUtf16(key));
    if (!stored)
        return {};
    DataBackup::RunDates runs;
    for (auto it = stored->cbegin(); it != stored->cend(); ++it) {
        const std::optional<QDateTime> date = it.value().asDate();
        if (!date)
            return {};
        runs.insert(it.key(), *date);
    }
    return runs;
}

void recordSnapshotRun(DataBackup::OutcomeCase outcome, const QString &bundleID, const QDateTime &date,
                       UserDefaults &defaults)
{
    using Outcome = DataBackup::OutcomeCase;
    DataBackup::RunDates unchanged = loadSnapshotRuns(defaults, DataBackup::unchangedKey);
    switch (outcome) {
    case Outcome::saved:
    case Outcome::tooLarge:
    case Outcome::nothing:
        unchanged.remove(bundleID);
        break;
    case Outcome::unchanged:
        unchanged.insert(bundleID, date);
        break;
    case Outcome::appOpen:
    case Outcome::lowSpace:
    case Outcome::driveMissing:
    case Outcome::failed:
        return;
    }
    DataBackup::RunDates lastRun = loadSnapshotRuns(defaults, DataBackup::lastRunKey);
    lastRun.insert(bundleID, date);
    storeRuns(defaults, DataBackup::unchangedKey, unchanged);
    storeRuns(defaults, DataBackup::lastRunKey, lastRun);
}

} // namespace quillmoss
