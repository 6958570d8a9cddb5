#include "queue/AutoPause.h"

#include "queue/LocalTime.h"

#include <QTime>

namespace quillmoss::AutoPause {

QDateTime distantFuture()
{
    return QDateTime(QDate(4001, 1, 1), QTime(0, 0), Qt::UTC);
}

QDateTime until(PauseLength length, const QDateTime &now, const QTimeZone &zone)
{
    switch (length) {
    case PauseLength::hour:
        return now.addSecs(3600);
    case PauseLength::tomorrow: {
        // The next calendar day, not 24 hours on: a change of the clocks tonight would put
        // the end an hour off 08:00.
        const QDate tomorrow = now.toTimeZone(zone).date().addDays(1);
        if (const std::optional<QDateTime> morning = LocalTime::firstAt(tomorrow, QTime(8, 0), zone))
            return *morning;
        const QDateTime start = tomorrow.startOfDay(zone);
        return start.isValid() ? start : now.addSecs(86400);
    }
    case PauseLength::untilResumed:
        return distantFuture();
    }
    return distantFuture();
}

bool isPaused(const std::optional<QDateTime> &until, const QDateTime &now)
{
    return until && *until > now;
}

bool isUntilResumed(const std::optional<QDateTime> &until, const QDateTime &now)
{
    return isPaused(until, now) && *until >= distantFuture();
}

} // namespace quillmoss::AutoPause
