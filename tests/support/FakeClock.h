#pragma once

#include "core/Clock.h"
#include "core/Trigger.h"

#include <functional>
#include <memory>
#include <vector>

namespace quillmoss::test {

// A clock that moves only when the test advances it. Sleepers whose deadline is reached
// are woken in deadline order; cancellation still ends a sleep at once.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));

    QDateTime now() const override;
    std::chrono::nanoseconds monotonicNow() const override;
    QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration, CancelToken cancel = {}) override;

    // Sleepers whose time has not come yet. One woken by advance() resumes on a later turn of
    // the event loop, so this tells when a woken loop has gone back to sleep.
    int waiting() const;
    void advance(std::chrono::milliseconds step);
    void setNow(const QDateTime &wall);
    int sleepers() const { return static_cast<int>(m_sleepers->size()); }
    // `moved` runs after every advance(), once the sleepers due are woken, for as long as the
    // answer is kept.
    using Subscription = std::shared_ptr<const std::function<void()>>;
    [[nodiscard]] Subscription whenAdvanced(std::function<void()> moved);
    // Every duration a sleep asked for, in the order asked, ended or not.
    const std::vector<std::chrono::milliseconds> &sleepsAsked() const { return m_asked; }

private:
    struct Sleeper {
        std::chrono::nanoseconds deadline;
        std::shared_ptr<Trigger> wake;
        bool elapsed = false;
    };
    QDateTime m_wall;
    std::chrono::nanoseconds m_monotonic{0};
    using Sleepers = std::vector<std::shared_ptr<Sleeper>>;
    // Shared with the sleeps: one cancelled as its test ends resumes after the clock is gone.
    std::shared_ptr<Sleepers> m_sleepers = std::make_shared<Sleepers>();
    std::vector<std::chrono::milliseconds> m_asked;
    std::vector<std::weak_ptr<const std::function<void()>>> m_watchers;
};

} // namespace quillmoss::test
