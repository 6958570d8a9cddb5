/*
 * Thins the client's byte counts down to a steady trickle of progress calls, spaced by the
 * monotonic clock and not by the number of reports.
 */
#include "download/SparkleInstallDownloadHandler.h"

#include "core/Clock.h"
#include "download/DownloadLog.h"

namespace quillmoss::SparkleInstall {

namespace {

constexpr std::chrono::nanoseconds progressInterval{50'000'000};

} // namespace

DownloadHandler::DownloadHandler(const Clock &clock, HttpProgress onProgress)
    : m_clock(clock)
    , m_onProgress(std::move(onProgress))
    , m_lastProgressReportTime(clock.monotonicNow())
{}

void DownloadHandler::didWriteData(qint64 totalBytesWritten, qint64 totalBytesExpected)
{
    if (!m_begun) {
        m_begun = true;
        if (totalBytesWritten > 0) {
            qCInfo(lcDownload).noquote()
                << QStringLiteral("Resumed download at %1 of %2 bytes").arg(totalBytesWritten).arg(totalBytesExpected);
        }
        return;
    }
    const std::chrono::nanoseconds now = m_clock.monotonicNow();
    const bool complete = totalBytesExpected > 0 && totalBytesWritten >= totalBytesExpected;
    // Counted from the start, later reports at 30, 60, 100 and 110 ms go out at 60 and 110 only,
    // since 100 is just 40 ms after the last one. With an unknown size `complete` stays false, so
    // even the final report can be held back.
    if (!complete && now - m_lastProgressReportTime < progressInterval)
        return;
    m_lastProgressReportTime = now;
    if (m_onProgress)
        m_onProgress(totalBytesWritten, totalBytesExpected);
}

} // namespace quillmoss::SparkleInstall
