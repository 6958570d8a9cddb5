#include "installer/BrewProgress.h"

#include <algorithm>

namespace quillmoss {

BrewProgress::BrewProgress(qint64 expectedBytes, Report report)
    : m_expected(expectedBytes)
    , m_report(std::move(report))
{}

void BrewProgress::lineArrived()
{
    qint64 value = std::max(m_lineEstimate, m_reported) + m_expected / 12;
    value = std::min(value, ceiling());
    value = std::max(value, m_reported);
    m_reported = value;
    m_lineEstimate = value;
    if (m_report)
        m_report(value, m_expected);
}

bool BrewProgress::downloadSeen(qint64 size)
{
    if (size <= m_lastDownloadSize)
        return false;
    m_lastDownloadSize = size;
    // Past 95 % the expected size was probably wrong; a total just above the real size keeps
    // the bar moving without claiming the download is done.
    const qint64 total = size < ceiling() ? m_expected : size + size / 10;
    if (m_reported < size) {
        m_reported = size;
        if (m_report)
            m_report(size, total);
    }
    return true;
}

} // namespace quillmoss
