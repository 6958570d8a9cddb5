#include "platform/NetworkUp.h"

#include "core/Clock.h"
#include "core/ResumeOnce.h"
#include "core/TaskHandle.h"
#include "platform/NetworkPath.h"

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <memory>
#include <stop_token>

namespace quillmoss {

using namespace std::chrono_literals;

QCoro::Task<bool> SparkleInstall::isUp(NetworkPath &path, Clock &clock, std::chrono::milliseconds waitingUpTo,
                                       CancelToken cancel)
{
    if (cancel.stop_requested())
        co_return false;
    const auto answer = std::make_shared<ResumeOnce<bool>>();
    const bool firstReportAnswers = waitingUpTo <= 0ms;
    auto monitor = path.monitor([answer, firstReportAnswers](NetworkPath::Report report) {
        if (report.satisfied || firstReportAnswers)
            answer->resume(report.satisfied);
    });
    // Even the first report may never come; the deadline ends the wait then too.
    const std::chrono::milliseconds deadline = std::max<std::chrono::milliseconds>(2s, waitingUpTo);
    const TaskHandle watchdog = TaskHandle::start([&clock, answer, deadline](CancelToken stop) -> QCoro::Task<void> {
        co_await clock.sleepFor(deadline, stop);
        answer->resume(false);
    });
    const std::stop_callback onCancel(cancel, [watchdog] { watchdog.cancel(); });

    const bool up = co_await answer->future();
    watchdog.cancel();
    monitor.reset();
    co_return up;
}

} // namespace quillmoss
