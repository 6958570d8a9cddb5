#pragma once

#include "core/RawEnum.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <chrono>
#include <optional>

namespace quillmoss {

class UserDefaults;

namespace DataBackup {

// How often app data is snapshotted besides before each update.
enum class Schedule { never, daily, weekly };

// How long data snapshots are kept; the raw value is the number of days (0: until deleted).
enum class Retention { threeDays = 3, week = 7, twoWeeks = 14, month = 30, untilDeleted = 0 };

// Only 3, 7, 14, 30 and 0 days make a retention.
std::optional<Retention> retentionFromDays(qint64 days);
// None for untilDeleted.
std::optional<std::chrono::seconds> interval(Retention retention);

// How one data backup of one app ended; the outcome with what each case carries is
// DataBackup::Outcome, whose `value` this is.
enum class OutcomeCase { saved, tooLarge, unchanged, nothing, appOpen, lowSpace, driveMissing, failed };

// When each app's data snapshot last ran, by bundle id.
using RunDates = QMap<QString, QDateTime>;

inline constexpr const char16_t *scheduleKey = u"dataBackupSchedule";
inline constexpr const char16_t *retentionKey = u"dataBackupRetentionDays";
inline constexpr const char16_t *allAppsKey = u"dataBackupAll";
inline constexpr const char16_t *appsKey = u"dataBackupApps";
inline constexpr const char16_t *excludedKey = u"dataBackupExcluded";
// When each app's data was last snapshotted with a usable result.
inline constexpr const char16_t *lastRunKey = u"dataSnapshotLastRun";
// When a run last found each app's data as its newest snapshot has it.
inline constexpr const char16_t *unchangedKey = u"dataSnapshotUnchanged";

} // namespace DataBackup

// Missing, another text (compared exactly) or "never": never.
DataBackup::Schedule loadDataBackupSchedule(const UserDefaults &defaults);
// Missing or not an integer reads as 3 days; a number of days that makes no retention: three days.
DataBackup::Retention loadDataRetention(const UserDefaults &defaults);

// With "back up every app" on, every app not excluded; else the apps chosen one by one. A list
// holding anything but texts reads as empty; a flag that is not a Boolean reads as off.
bool isDataBackupEnabled(const QString &bundleID, const UserDefaults &defaults);

// One of the run dictionaries (lastRunKey, unchangedKey); one that holds anything but dates
// reads as empty.
DataBackup::RunDates loadSnapshotRuns(const UserDefaults &defaults, const char16_t *key);

// Notes a snapshot run the program started, dated `date` (now, not the date an outcome carries).
// Runs that could not look at the data (the app open, low space, a missing drive, a failure)
// change nothing, so the app stays due.
void recordSnapshotRun(DataBackup::OutcomeCase outcome, const QString &bundleID, const QDateTime &date,
                       UserDefaults &defaults);

template <>
struct EnumCases<DataBackup::Schedule> {
    static constexpr std::array<std::pair<DataBackup::Schedule, const char16_t *>, 3> table{{
        {DataBackup::Schedule::never, u"never"},
        {DataBackup::Schedule::daily, u"daily"},
        {DataBackup::Schedule::weekly, u"weekly"},
    }};
};

template <>
struct EnumCases<DataBackup::OutcomeCase> {
    static constexpr std::array<std::pair<DataBackup::OutcomeCase, const char16_t *>, 8> table{{
        {DataBackup::OutcomeCase::saved, u"saved"},
        {DataBackup::OutcomeCase::tooLarge, u"tooLarge"},
        {DataBackup::OutcomeCase::unchanged, u"unchanged"},
        {DataBackup::OutcomeCase::nothing, u"nothing"},
        {DataBackup::OutcomeCase::appOpen, u"appOpen"},
        {DataBackup::OutcomeCase::lowSpace, u"lowSpace"},
        {DataBackup::OutcomeCase::driveMissing, u"driveMissing"},
        {DataBackup::OutcomeCase::failed, u"failed"},
    }};
};

} // namespace quillmoss
