#include "helper/StoreToolWatchdog.h"

namespace quillmoss {

StoreToolWatchdog::StoreToolWatchdog(StoreRuns &runs, std::shared_ptr<const StoreRuns::Run> run, StoreToolWatch watch)
    : m_thread(&StoreToolWatchdog::watch, this, std::ref(runs), std::move(run), watch)
{}

StoreToolWatchdog::~StoreToolWatchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void StoreToolWatchdog::watch(StoreRuns &runs, std::shared_ptr<const StoreRuns::Run> run, StoreToolWatch watch)
{
    // Ticks keep to their schedule however long a look takes.
    auto next = std::chrono::steady_clock::now() + watch.tick;
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_until(lock, next, [this] { return m_stopped; })) {
        lock.unlock();
        runs.stopIfSilent(*run, watch.silenceLimit);
        lock.lock();
        next += watch.tick;
    }
}

} // namespace quillmoss
