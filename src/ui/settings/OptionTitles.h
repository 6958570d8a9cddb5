#pragma once

#include "core/RawEnum.h"
#include "history/HistoryStore.h"
#include "records/DataBackupSettings.h"

#include <QString>

#include <array>
#include <optional>

namespace quillmoss {

// The option types of the backup and support settings. Each lists its cases in the order its
// choice shows them; `title` gives the text the user reads, in the app language, and the raw
// value (where there is one) is what is stored and never changes.

// How long a kept version may still be rolled back to.
enum class RollbackWindow { week, fortnight, month };
// How many versions of an app are kept; the raw value is the count.
enum class KeptVersions { one = 1, two = 2, three = 3 };
// Whose app data is backed up; it has no stored text of its own.
enum class DataBackupScope { chosen, all };
// How long data backups stay. Its raw texts are its own; it stands for the stored retention by
// position.
enum class DataRetentionOption { threeDays, week, twoWeeks, month, untilDeleted };
// When app data is backed up besides before updates: the stored schedule itself.
using DataBackupScheduleOption = DataBackup::Schedule;
// The topics of the support form; the raw value (English, sent as it is) is the title's key.
enum class SupportTopic { update, missing, permissions, other };

QString title(RollbackWindow value);
QString title(KeptVersions value);
QString title(DataBackupScope value);
QString title(DataRetentionOption value);
QString title(SupportTopic value);
QString title(HistoryStore::Retention value);

// With the schedule, so that templates over option types find it.
namespace DataBackup {
QString title(Schedule value);
} // namespace DataBackup
using DataBackup::title;

// Only 1, 2 and 3.
std::optional<KeptVersions> keptVersionsFromRawValue(int count);

// The retention an option stands for, and the option that shows a retention.
DataBackup::Retention dataRetention(DataRetentionOption option);
DataRetentionOption dataRetentionOption(DataBackup::Retention retention);

inline constexpr std::array<KeptVersions, 3> keptVersionsCases{KeptVersions::one, KeptVersions::two,
                                                               KeptVersions::three};
inline constexpr std::array<DataBackupScope, 2> dataBackupScopeCases{DataBackupScope::chosen, DataBackupScope::all};
inline constexpr std::array<HistoryStore::Retention, 5> historyRetentionCases{
    HistoryStore::Retention::month, HistoryStore::Retention::threeMonths, HistoryStore::Retention::sixMonths,
    HistoryStore::Retention::year, HistoryStore::Retention::forever_};

template <>
struct EnumCases<RollbackWindow> {
    static constexpr std::array<std::pair<RollbackWindow, const char16_t *>, 3> table{{
        {RollbackWindow::week, u"7 days"},
        {RollbackWindow::fortnight, u"14 days"},
        {RollbackWindow::month, u"30 days"},
    }};
};

template <>
struct EnumCases<DataRetentionOption> {
    static constexpr std::array<std::pair<DataRetentionOption, const char16_t *>, 5> table{{
        {DataRetentionOption::threeDays, u"threeDays"},
        {DataRetentionOption::week, u"week"},
        {DataRetentionOption::twoWeeks, u"twoWeeks"},
        {DataRetentionOption::month, u"month"},
        {DataRetentionOption::untilDeleted, u"untilDeleted"},
    }};
};

template <>
struct EnumCases<SupportTopic> {
    static constexpr std::array<std::pair<SupportTopic, const char16_t *>, 4> table{{
        {SupportTopic::update, u"Update not working"},
        {SupportTopic::missing, u"App missing or misidentified"},
        {SupportTopic::permissions, u"Permissions"},
        {SupportTopic::other, u"Something else"},
    }};
};

} // namespace quillmoss
