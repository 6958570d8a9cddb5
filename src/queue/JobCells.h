#pragma once

#include "records/InstalledApp.h"

#include <QtGlobal>

#include <chrono>
#include <mutex>
#include <optional>

namespace quillmoss {

// The small values one update job shares between the installer's threads, which report into
// them, and the main thread, which reads them: when the job last showed activity (monotonic
// time, so the watchdog is not fooled by a sleeping machine), the most bytes it received, and
// the app the installer reported. Each has its own lock and no call holds two.
class JobCells
{
public:
    explicit JobCells(std::chrono::nanoseconds start);
    JobCells(const JobCells &) = delete;
    JobCells &operator=(const JobCells &) = delete;

    std::chrono::nanoseconds activityMark() const;
    void setActivityMark(std::chrono::nanoseconds now);

    // Keeps the larger of the highest so far and `received`; answers the highest before.
    qint64 raiseHighestBytes(qint64 received);
    qint64 highestBytes() const;

    std::optional<InstalledApp> installedApp() const;
    void setInstalledApp(std::optional<InstalledApp> app);

private:
    mutable std::mutex m_markLock;
    std::chrono::nanoseconds m_activityMark;
    mutable std::mutex m_bytesLock;
    qint64 m_highestBytes = 0;
    mutable std::mutex m_appLock;
    std::optional<InstalledApp> m_installedApp;
};

} // namespace quillmoss
