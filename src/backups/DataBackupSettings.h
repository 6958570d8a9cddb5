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

inline constexpr const char16_t *scheduleKey = u"dataBackupSchedule";
inline constexpr const char16_t *retentionKey = u"dataBackupRetentionDays";

} // namespace DataBackup

// Missing, another text (compared exactly) or "never": never.
DataBackup::Schedule loadDataBackupSchedule(const UserDefaults &defaults);
// Missing or not an integer reads as 3 days; a number of days that makes no retention: three days.
DataBackup::Retention loadDataRetention(const UserDefaults &defaults);

template <>
struct EnumCases<DataBackup::Schedule> {
    static constexpr std::array<std::pair<DataBackup::Schedule, const char16_t *>, 3> table{{
        {DataBackup::Schedule::never, u"never"},
        {DataBackup::Schedule::daily, u"daily"},
        {DataBackup::Schedule::weekly, u"weekly"},
    }};
};

} // namespace quillmoss
