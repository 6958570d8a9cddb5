#include "model/WeeklySummary.h"

namespace quillmoss {

namespace {
constexpr qint64 weekMs = 604800LL * 1000;
constexpr qint64 sixDaysMs = 518400LL * 1000;
} // namespace

int weekdayNumber(const QDate &date)
{
    // Qt counts Monday as 1 and Sunday as 7.
    return date.dayOfWeek() % 7 + 1;
}

bool isWeeklySummaryDue(const QDateTime &now, const std::optional<QDateTime> &last, int summaryWeekday,
                        const QTimeZone &zone)
{
    if (last && last->msecsTo(now) >= weekMs)
        return true;
    const QDate today = now.toTimeZone(zone).date();
    if (weekdayNumber(today) != summaryWeekday)
        return false;
    if (!last)
        return true;
    if (last->toTimeZone(zone).date() == today)
        return false;
    return last->msecsTo(now) > sixDaysMs;
}

} // namespace quillmoss
