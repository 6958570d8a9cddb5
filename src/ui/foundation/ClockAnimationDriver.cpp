/*
 * Feeds Qt's animations a time taken from a Clock. advance() samples the clock into m_now, and
 * elapsed() reports that sample less the one held at the last start, so time stands still between
 * two advances.
 */
#include "ui/foundation/ClockAnimationDriver.h"

#include "core/Clock.h"

#include <algorithm>

namespace quillmoss {

ClockAnimationDriver::ClockAnimationDriver(const Clock &clock, QObject *parent)
    : QAnimationDriver(parent)
    , m_clock(clock)
    , m_now(clockMilliseconds())
    , m_startedAt(m_now)
{
    // The driver goes in before m_keepRunning starts, so that the endless animation is on this
    // driver from its first tick.
    install();
    m_keepRunning.setStartValue(0);
    m_keepRunning.setEndValue(1);
    m_keepRunning.setDuration(1000);
    m_keepRunning.setLoopCount(-1);
    m_keepRunning.start();
}

ClockAnimationDriver::~ClockAnimationDriver()
{
    m_keepRunning.stop();
    uninstall();
}

void ClockAnimationDriver::advance()
{
    // A clock set back leaves the animations where they are rather than running them backwards.
    m_now = std::max(m_now, clockMilliseconds());
    QAnimationDriver::advance();
}

qint64 ClockAnimationDriver::elapsed() const
{
    return m_now - m_startedAt;
}

void ClockAnimationDriver::start()
{
    // Rebased on the last sample, not on a fresh reading, so elapsed() begins at 0.
    m_startedAt = m_now;
    QAnimationDriver::start();
}

qint64 ClockAnimationDriver::clockMilliseconds() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.monotonicNow()).count();
}

} // namespace quillmoss
