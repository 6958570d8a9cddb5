#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace quillmoss {

class Clock;

namespace DataBackup {

// The progress of one data copy, shared by the whole tree copy: after each copied file it
// tells the caller how far the copy has come, at most once per interval of the clock, so a
// copy of many small files does not flood the views. No report follows the last file: the
// caller ends the copy's progress itself. Files may be counted from any thread.
class CopyProgress
{
public:
    using Report = std::function<void(qint64 done, qint64 total)>;

    static constexpr std::chrono::milliseconds interval{100};

    // `total`: the bytes the copy is expected to move, measured beforehand.
    CopyProgress(qint64 total, const Clock &clock, Report report);

    // Counts a copied file of `bytes` (a negative size as 0), and reports on the calling thread,
    // outside the lock, unless the last report was less than an interval ago.
    void fileCopied(qint64 bytes);

    qint64 done() const;
    qint64 total() const { return m_total; }

private:
    const qint64 m_total;
    const Clock &m_clock;
    const Report m_report;
    mutable std::mutex m_mutex;
    qint64 m_done = 0;
    std::optional<std::chrono::nanoseconds> m_lastReport;
};

} // namespace DataBackup

} // namespace quillmoss
