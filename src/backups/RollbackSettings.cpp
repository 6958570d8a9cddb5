/*
 * Turns stored preferences into bounded values, so callers need no range checks of their own.
 */
#include "backups/RollbackSettings.h"

#include "platform/UserDefaults.h"
#include "records/DataBackupSettings.h"

#include <algorithm>

namespace quillmoss {

namespace {

constexpr std::chrono::seconds day{86'400};
constexpr std::int64_t defaultWindowDays = 7;
// Beyond any window a user could mean; keeps the product in range.
constexpr std::int64_t longestWindowDays = 1'000'000;

} // namespace

std::chrono::seconds rollbackWindow(const UserDefaults &defaults)
{
    const std::optional<std::int64_t> days = defaults.integerValue(QStringLiteral("rollbackDays"));
    if (!days)
        return defaultWindowDays * day;
    // Clamped before multiplying: 0 or -3 gives one day, 86400 seconds, and 5000000 is cut to
    // 1000000 days, so the product cannot overflow.
    return std::clamp<std::int64_t>(*days, 1, longestWindowDays) * day;
}

int rollbackKeepCount(const UserDefaults &defaults)
{
    const std::optional<std::int64_t> count = defaults.integerValue(QStringLiteral("rollbackKeep"));
    // A stored 0 becomes 1 and a 5 becomes 3; the clamp also makes the narrowing to int lossless.
    return count ? int(std::clamp<std::int64_t>(*count, 1, 3)) : 1;
}

std::optional<std::chrono::seconds> dataRetentionInterval(const UserDefaults &defaults)
{
    return DataBackup::interval(loadDataRetention(defaults));
}

} // namespace quillmoss
