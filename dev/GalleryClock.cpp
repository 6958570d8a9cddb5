/*
 * Answers now() with one fixed local time turned into UTC, and passes monotonic readings and
 * sleeps on to the system clock; shared() makes its single instance on first use.
 */
#include "GalleryClock.h"

#include <QDate>
#include <QTime>

using namespace quillmoss;

GalleryClock &GalleryClock::shared()
{
    static GalleryClock clock;
    return clock;
}

QDateTime GalleryClock::standingMoment()
{
    return QDateTime(QDate(2026, 6, 10), QTime(14, 0));
}

QDateTime GalleryClock::now() const
{
    return standingMoment().toUTC();
}

std::chrono::nanoseconds GalleryClock::monotonicNow() const
{
    return Clock::system().monotonicNow();
}

QCoro::Task<bool> GalleryClock::sleepFor(std::chrono::milliseconds duration, CancelToken cancel)
{
    return Clock::system().sleepFor(duration, std::move(cancel));
}
