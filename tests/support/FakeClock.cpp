#include "support/FakeClock.h"

#include <qcoro/qcorosignal.h>

#include <QTimeZone>
#include <algorithm>

namespace quillmoss::test {

FakeClock::FakeClock(QDateTime start)
    : m_wall(std::move(start))
{}

QDateTime FakeClock::now() const
{
    return m_wall;
}

std::chrono::nanoseconds FakeClock::monotonicNow() const
{
    return m_monotonic;
}

QCoro::Task<bool> FakeClock::sleepFor(std::chrono::milliseconds duration, CancelToken cancel)
{
    if (cancel.stop_requested())
        co_return false;
    m_asked.push_back(duration);
    if (duration.count() <= 0)
        co_return true;
    auto sleeper = std::make_shared<Sleeper>(Sleeper{m_monotonic + duration, std::make_shared<Trigger>()});
    const std::shared_ptr<Sleepers> sleepers = m_sleepers;
    sleepers->push_back(sleeper);
    {
        CancelHook hook(cancel, sleeper->wake.get(), [wake = sleeper->wake] { wake->fire(); });
        co_await qCoro(sleeper->wake.get(), &Trigger::fired);
    }
    std::erase(*sleepers, sleeper);
    co_return sleeper->elapsed && !cancel.stop_requested();
}

int FakeClock::waiting() const
{
    return int(
        std::count_if(m_sleepers->begin(), m_sleepers->end(), [](const auto &sleeper) { return !sleeper->elapsed; }));
}

void FakeClock::advance(std::chrono::milliseconds step)
{
    m_monotonic += step;
    m_wall = m_wall.addMSecs(step.count());
    auto due = *m_sleepers;
    std::stable_sort(due.begin(), due.end(), [](const auto &a, const auto &b) { return a->deadline < b->deadline; });
    for (const auto &sleeper : due) {
        if (sleeper->deadline <= m_monotonic && !sleeper->elapsed) {
            sleeper->elapsed = true;
            sleeper->wake->fire();
        }
    }
    std::erase_if(m_watchers, [](const auto &watcher) { return watcher.expired(); });
    for (const auto &watcher : std::vector(m_watchers)) {
        if (const auto moved = watcher.lock())
            (*moved)();
    }
}

FakeClock::Subscription FakeClock::whenAdvanced(std::function<void()> moved)
{
    auto subscription = std::make_shared<const std::function<void()>>(std::move(moved));
    m_watchers.push_back(subscription);
    return subscription;
}

void FakeClock::setNow(const QDateTime &wall)
{
    m_wall = wall;
}

} // namespace quillmoss::test
