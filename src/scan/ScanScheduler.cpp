#include "scan/ScanScheduler.h"

#include "core/TaskHandle.h"

#include <algorithm>

namespace quillmoss {

using namespace std::chrono_literals;

ScanScheduler::ScanScheduler(ActivityScheduler &activities, QString identifier, QObject *parent)
    : QObject(parent)
    , m_activities(activities)
    , m_identifier(std::move(identifier))
{}

std::optional<ScanScheduler::Schedule> ScanScheduler::scheduleFor(ScanInterval interval)
{
    std::chrono::seconds seconds{0};
    switch (interval) {
    case ScanInterval::hourly:
        seconds = 3600s;
        break;
    case ScanInterval::sixHours:
        seconds = 21600s;
        break;
    case ScanInterval::daily:
        seconds = 86400s;
        break;
    case ScanInterval::manually:
        return std::nullopt;
    }
    return Schedule{seconds, std::min<std::chrono::seconds>(3600s, seconds / 4)};
}

void ScanScheduler::schedule(ScanInterval interval)
{
    if (m_activity)
        m_activity->invalidate();
    const std::optional<Schedule> plan = scheduleFor(interval);
    if (!plan) {
        m_activity.reset();
        return;
    }
    RepeatingActivity::Parameters parameters{m_identifier, true, plan->interval, plan->tolerance, 17};
    // The firing holds the scheduler weakly: a firing after it is gone only completes.
    QPointer<ScanScheduler> self(this);
    m_activity = m_activities.schedule(std::move(parameters), [self](RepeatingActivity::Completion completion) {
        TaskHandle::start([self, completion](CancelToken) -> QCoro::Task<void> {
            if (self && self->m_onFire) {
                // Held by value: a new onFire installed during the scan must not free this one.
                const OnFire onFire = self->m_onFire;
                co_await onFire();
            }
            completion(RepeatingActivity::Result::finished);
        });
    });
}

} // namespace quillmoss
