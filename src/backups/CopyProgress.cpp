#include "backups/CopyProgress.h"

#include "core/Clock.h"

namespace quillmoss::DataBackup {

CopyProgress::CopyProgress(qint64 total, const Clock &clock, Report report)
    : m_total(total)
    , m_clock(clock)
    , m_report(std::move(report))
{}

void CopyProgress::fileCopied(qint64 bytes)
{
    const std::chrono::nanoseconds now = m_clock.monotonicNow();
    qint64 done = 0;
    {
        std::lock_guard guard(m_mutex);
        m_done += qMax<qint64>(0, bytes);
        if (m_lastReport && now - *m_lastReport < interval)
            return;
        m_lastReport = now;
        done = m_done;
    }
    if (m_report)
        m_report(done, m_total);
}

qint64 CopyProgress::done() const
{
    std::lock_guard guard(m_mutex);
    return m_done;
}

} // namespace quillmoss::DataBackup
