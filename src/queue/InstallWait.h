#pragma once

#include "core/Result.h"
#include "core/ResumeOnce.h"
#include "installer/UpdateFailure.h"
#include "queue/JobInstall.h"
#include "records/AppRecord.h"
#include "records/AvailableUpdate.h"

#include <QFuture>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace quillmoss {

class Clock;
class CommittedInstalls;
class JobCells;
class QuillmossModel;
namespace AppScanner {
class Scanner;
}

// How a job waits for its install: the first of the install's end, the watchdog (which stops
// an install that shows no activity for too long, and finishes the wait early when the new
// version is on disk although the install still sits) and the user's cancellation (which
// gives the install a short grace to finish first, unless the install passes its point of no
// return within it) decides, and only that one.
class InstallWait
{
public:
    // What the wait runs on; everything outlives the jobs.
    struct Services {
        // Its followBetaChannels setting, and cancelWaits, where the wait leaves the closure
        // that a cancellation calls.
        QuillmossModel &model;
        const AppScanner::Scanner &scanner;
        Clock &clock;
        const CommittedInstalls &committed;
    };

    static constexpr std::chrono::seconds tick{30};
    static constexpr std::chrono::seconds cancelGrace{5};
    // A still install is looked at on disk only after this long.
    static constexpr std::chrono::seconds stillBeforeDiskCheck{300};
    static constexpr std::chrono::seconds stallLimit{3600};
    // Past its point of no return an install may be in a long step it cannot report from.
    static constexpr std::chrono::seconds committedStallLimit{10800};

    // Answers the install's outcome, success when the new version turned up on disk first,
    // stalled when the watchdog stopped it, or cancelled when a cancellation was not overtaken
    // within the grace by the install's end or its point of no return. The caller's own cancellation does not end the
    // wait: it ends only through the closure left in cancelWaits. Main thread.
    static QCoro::Task<Result<void, UpdateFailure>> waitForInstall(Services services, JobInstall install, QString id,
                                                                   AppRecord record,
                                                                   std::shared_ptr<const JobCells> lastMoved);

    // Whether the bundle at `appPath` now carries the offered version; false when it cannot be
    // read or still shows the record's versions. Reads the bundle off the main thread.
    static QCoro::Task<bool> checkReachedRelease(const AppScanner::Scanner &scanner, QUrl appPath, AppRecord record,
                                                 bool followBetaChannels, AvailableUpdate offered);

private:
    using Gate = ResumeOnce<Result<void, UpdateFailure>>;
    struct Watch;

    static QCoro::Task<void> awaitInstallTask(QFuture<Result<void, UpdateFailure>> outcome, std::shared_ptr<Gate> gate);
    static QCoro::Task<void> endWaitAfterCancel(Clock *clock, const CommittedInstalls *committed, QString id,
                                                std::shared_ptr<Gate> gate, CancelToken cancel);
    static QCoro::Task<void> installWatchdog(std::shared_ptr<const Watch> watch, CancelToken cancel);
};

} // namespace quillmoss
