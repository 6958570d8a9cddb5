#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

namespace quillmoss {

class Clock;

// The space snapshot folders take on disk, measured at most once a minute per folder: the
// listings ask for it on every refresh, and walking a large snapshot is slow. The lock is held
// only to read or replace one entry, never while measuring. Safe from any thread.
class RealSizeCache
{
public:
    static constexpr std::chrono::seconds lifetime{60};

    explicit RealSizeCache(const Clock &clock);

    // The one cache of the process, on the system clock.
    static RealSizeCache &shared();

    // The remembered size of `folder` while it is younger than the lifetime, else `measure()`,
    // remembered from now.
    qint64 bytes(const QString &folder, const std::function<qint64()> &measure);

private:
    struct Entry {
        qint64 bytes = 0;
        std::chrono::nanoseconds measuredAt{0};
    };

    const Clock &m_clock;
    std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
};

} // namespace quillmoss
