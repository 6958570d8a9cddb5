#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace quillmoss::test {

// Ends the whole test program with a message when the scope it guards has not ended in time.
// A read that blocks forever (a FIFO, an endless device) cannot be interrupted from outside,
// so a regression there fails the run instead of hanging it.
class HangGuard
{
public:
    HangGuard(std::string what, std::chrono::seconds limit)
        : m_watcher([this, what = std::move(what), limit] {
            std::unique_lock lock(m_mutex);
            if (m_done.wait_for(lock, limit, [this] { return m_released; }))
                return;
            std::fprintf(stderr, "hung for %lld s: %s\n", static_cast<long long>(limit.count()), what.c_str());
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        })
    {}
    ~HangGuard()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_done.notify_one();
        m_watcher.join();
    }
    HangGuard(const HangGuard &) = delete;
    HangGuard &operator=(const HangGuard &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_released = false;
    // Declared last so the state it reads exists before it starts.
    std::thread m_watcher;
};

} // namespace quillmoss::test
