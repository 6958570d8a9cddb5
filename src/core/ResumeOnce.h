#pragma once

#include <QFuture>
#include <QPromise>

#include <mutex>
#include <optional>
#include <utility>

namespace quillmoss {

// A one-shot guard around a suspended wait that several racing parties may try to finish
// (the finished work, a watchdog, a check that finds the result already there): only the
// first one resumes the waiter, the others do nothing. Safe from any thread; the waiter
// awaits future() and resumes on its own thread. The value carries the outcome, an error
// included, so a party can finish the wait either way.
template <typename T>
class ResumeOnce
{
public:
    ResumeOnce()
    {
        m_promise.emplace();
        m_future = m_promise->future();
        m_promise->start();
    }

    QFuture<T> future() const { return m_future; }

    // Answers whether this call resumed the wait.
    bool resume(T value)
    {
        std::optional<QPromise<T>> taken;
        {
            std::lock_guard lock(m_mutex);
            taken.swap(m_promise);
        }
        // Resuming outside the lock: the waiter may run at once and finish another party.
        if (!taken)
            return false;
        taken->addResult(std::move(value));
        taken->finish();
        return true;
    }

private:
    std::mutex m_mutex;
    std::optional<QPromise<T>> m_promise;
    QFuture<T> m_future;
};

} // namespace quillmoss
