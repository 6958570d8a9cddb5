#include "queue/JobCells.h"

#include <algorithm>

namespace quillmoss {

JobCells::JobCells(std::chrono::nanoseconds start)
    : m_activityMark(start)
{}

std::chrono::nanoseconds JobCells::activityMark() const
{
    std::lock_guard lock(m_markLock);
    return m_activityMark;
}

void JobCells::setActivityMark(std::chrono::nanoseconds now)
{
    std::lock_guard lock(m_markLock);
    m_activityMark = now;
}

qint64 JobCells::raiseHighestBytes(qint64 received)
{
    std::lock_guard lock(m_bytesLock);
    const qint64 before = m_highestBytes;
    m_highestBytes = std::max(before, received);
    return before;
}

qint64 JobCells::highestBytes() const
{
    std::lock_guard lock(m_bytesLock);
    return m_highestBytes;
}

std::optional<InstalledApp> JobCells::installedApp() const
{
    std::lock_guard lock(m_appLock);
    return m_installedApp;
}

void JobCells::setInstalledApp(std::optional<InstalledApp> app)
{
    std::lock_guard lock(m_appLock);
    m_installedApp = std::move(app);
}

} // namespace quillmoss
