#pragma once

#include <QtGlobal>

#include <functional>

namespace quillmoss {

// The progress a brew run reports, from two signs: its output lines, each worth a twelfth of
// the expected size but never more than 95 % of it together, and the real size of its
// partial download, which is reported against the expected size until it reaches those
// 95 % and against 110 % of itself after that. What is reported never goes down. All calls
// come from the run's own thread.
class BrewProgress
{
public:
    using Report = std::function<void(qint64 received, qint64 total)>;

    BrewProgress(qint64 expectedBytes, Report report);

    void lineArrived();
    // The partial download's size at one look; only growth past what was seen before counts.
    // Answers whether it grew.
    bool downloadSeen(qint64 size);

private:
    qint64 ceiling() const { return m_expected - m_expected / 20; }

    qint64 m_expected;
    Report m_report;
    qint64 m_reported = 0;
    qint64 m_lineEstimate = 0;
    qint64 m_lastDownloadSize = 0;
};

} // namespace quillmoss
