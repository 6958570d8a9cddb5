#include "download/NetworkUpCheck.h"

#include "core/Clock.h"
#include "core/TaskHandle.h"
#include "core/Trigger.h"

#include <qcoro/qcorosignal.h>

#include <optional>

namespace quillmoss::SparkleInstall {

namespace {

// The first of the monitor, the timer and a cancellation to answer wins.
struct Answer {
    Trigger settled;
    std::optional<bool> up;

    void settle(bool value)
    {
        if (up)
            return;
        up = value;
        settled.fire();
    }
};

} // namespace

QCoro::Task<bool> isUp(NetworkPathMonitorMaker makeMonitor, Clock &clock, std::chrono::seconds waitingUpTo,
                       CancelToken cancel)
{
    if (cancel.stop_requested() || !makeMonitor)
        co_return false;
    auto answer = std::make_shared<Answer>();
    const bool firstReportAnswers = waitingUpTo.count() <= 0;
    const std::unique_ptr<NetworkPathMonitor> monitor = makeMonitor();
    if (!monitor)
        co_return false;
    monitor->start([answer, firstReportAnswers](bool satisfied) {
        if (satisfied || firstReportAnswers)
            answer->settle(satisfied);
    });

    if (!answer->up) {
        const auto limit = std::chrono::milliseconds(std::max(waitingUpTo, minimumNetworkWait));
        const TaskHandle timer = TaskHandle::start([answer, &clock, limit](CancelToken stop) -> QCoro::Task<void> {
            if (co_await clock.sleepFor(limit, stop))
                answer->settle(false);
        });
        {
            CancelHook hook(cancel, &answer->settled, [answer] { answer->settle(false); });
            if (!answer->up)
                co_await qCoro(&answer->settled, &Trigger::fired);
        }
        timer.cancel();
    }
    monitor->stop();
    co_return answer->up.value_or(false);
}

} // namespace quillmoss::SparkleInstall
