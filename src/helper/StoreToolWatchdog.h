#pragma once

#include "helper/StoreRuns.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quillmoss {

// How often a store run's silence is looked at, and how much of it ends the run.
struct StoreToolWatch {
    std::chrono::milliseconds tick = std::chrono::seconds(30);
    std::chrono::milliseconds silenceLimit = std::chrono::seconds(900);
};

// A timer thread for one store run: at every tick after the first period, a run that is not
// installing and has been silent for longer than the limit is stopped. Lives from just after
// the run registered until its process was reaped; destroying it stops the timer.
class StoreToolWatchdog
{
public:
    StoreToolWatchdog(StoreRuns &runs, std::shared_ptr<const StoreRuns::Run> run, StoreToolWatch watch);
    ~StoreToolWatchdog();
    StoreToolWatchdog(const StoreToolWatchdog &) = delete;
    StoreToolWatchdog &operator=(const StoreToolWatchdog &) = delete;

private:
    void watch(StoreRuns &runs, std::shared_ptr<const StoreRuns::Run> run, StoreToolWatch watch);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    std::thread m_thread;
};

} // namespace quillmoss
