/*
 * Hands out folder sizes from a mutex-guarded hash, and calls the given function when an entry is
 * absent or too old.
 */
#include "backups/RealSizeCache.h"

#include "core/Clock.h"

namespace quillmoss {

RealSizeCache::RealSizeCache(const Clock &clock)
    : m_clock(clock)
{}

RealSizeCache &RealSizeCache::shared()
{
    static RealSizeCache cache(Clock::system());
    return cache;
}

qint64 RealSizeCache::bytes(const QString &folder, const std::function<qint64()> &measure)
{
    const std::chrono::nanoseconds now = m_clock.monotonicNow();
    {
        std::lock_guard guard(m_mutex);
        const auto known = m_entries.constFind(folder);
        if (known != m_entries.cend() && now - known->measuredAt < lifetime)
            return known->bytes;
    }
    // Two threads that miss together both measure, and the later insert stays. `now` was read
    // earlier, so time spent measuring counts towards the entry's age.
    const qint64 measured = measure();
    std::lock_guard guard(m_mutex);
    m_entries.insert(folder, Entry{measured, now});
    return measured;
}

} // namespace quillmoss
