#include "queue/LocalTime.h"

#include <QList>

namespace quillmoss::LocalTime {

std::optional<QDateTime> firstAt(QDate date, QTime time, const QTimeZone &zone)
{
    if (!date.isValid() || !time.isValid() || !zone.isValid())
        return std::nullopt;
    const QDateTime wall(date, time, Qt::UTC);
    // A change of the clocks within a day of the wall time puts one of these offsets on each
    // side of it.
    const QList<int> offsets = {zone.offsetFromUtc(wall.addDays(-1)), zone.offsetFromUtc(wall),
                                zone.offsetFromUtc(wall.addDays(1))};
    std::optional<QDateTime> first;
    for (const int offset : offsets) {
        const QDateTime instant = wall.addSecs(-offset);
        const QDateTime local = instant.toTimeZone(zone);
        if (local.date() == date && local.time() == time && (!first || instant < *first))
            first = instant;
    }
    if (first)
        return first->toTimeZone(zone);

    // Skipped by the clocks: the day goes on at the end of the skip.
    const QTimeZone::OffsetData skip = zone.nextTransition(wall.addDays(-1));
    if (!skip.atUtc.isValid())
        return std::nullopt;
    const QDateTime resumed = skip.atUtc.toTimeZone(zone);
    if (resumed.date() != date || resumed.time() < time)
        return std::nullopt;
    return resumed;
}

std::optional<QDateTime> nextAt(const QDateTime &after, QTime time, const QTimeZone &zone)
{
    const QDate today = after.toTimeZone(zone).date();
    // Two days on always reaches it, whatever a change of the clocks did to the first two.
    for (int days = 0; days <= 2; ++days) {
        const std::optional<QDateTime> candidate = firstAt(today.addDays(days), time, zone);
        if (candidate && *candidate > after)
            return candidate;
    }
    return std::nullopt;
}

} // namespace quillmoss::LocalTime
