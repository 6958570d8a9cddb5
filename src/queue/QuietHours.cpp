#include "queue/QuietHours.h"

#include "queue/LocalTime.h"

#include <QTime>

namespace quillmoss {

bool QuietHours::allows(const QDateTime &at, const QTimeZone &zone) const
{
    if (!enabled || start == end)
        return true;
    const int hour = at.toTimeZone(zone).time().hour();
    if (start < end)
        return start <= hour && hour < end;
    return hour >= start || hour < end;
}

std::optional<QDateTime> QuietHours::nextStart(const QDateTime &after, const QTimeZone &zone) const
{
    if (!enabled || start == end)
        return std::nullopt;
    return LocalTime::nextAt(after, QTime(start, 0), zone);
}

} // namespace quillmoss
