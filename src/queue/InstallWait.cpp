#include "queue/InstallWait.h"

#include "core/Async.h"
#include "core/Clock.h"
#include "core/TaskHandle.h"
#include "download/InstallError.h"
#include "installer/UpdateFailure.h"
#include "model/QuillmossModel.h"
#include "queue/CommittedInstalls.h"
#include "queue/JobCells.h"
#include "queue/QueueLog.h"
#include "records/AppScanner.h"
#include "records/VersionReached.h"

#include <qcoro/qcorofuture.h>

namespace quillmoss {

// What the watchdog of one wait holds; it outlives nothing the job gave it.
struct InstallWait::Watch {
    const AppScanner::Scanner *scanner;
    Clock *clock;
    const CommittedInstalls *committed;
    QString id;
    AppRecord record;
    bool followBetaChannels;
    TaskHandle install;
    std::shared_ptr<Gate> gate;
    std::shared_ptr<const JobCells> lastMoved;
};

namespace {

Result<void, UpdateFailure> endedWith(InstallError::Case kind)
{
    return fail(UpdateFailure(InstallError(kind)));
}

} // namespace

QCoro::Task<Result<void, UpdateFailure>> InstallWait::waitForInstall(Services services, JobInstall install, QString id,
                                                                     AppRecord record,
                                                                     std::shared_ptr<const JobCells> lastMoved)
{
    auto gate = std::make_shared<Gate>();
    QFuture<Result<void, UpdateFailure>> ended = gate->future();
    // Not kept: it ends with the install, and the gate makes a late end harmless.
    (void)awaitInstallTask(install.outcome, gate);
    // The grace ends with the wait: once the wait is over it has nothing left to decide, and
    // the queue whose commitments it reads may be gone by the time it would wake.
    auto grace = std::make_shared<TaskHandle>();
    services.model.cancelWaits().insert(
        id, [clock = &services.clock, committed = &services.committed, id, gate, grace] {
            *grace = TaskHandle::start([clock, committed, id, gate](CancelToken cancel) {
                return endWaitAfterCancel(clock, committed, id, gate, std::move(cancel));
            });
        });

    auto watch = std::make_shared<const Watch>(Watch{&services.scanner, &services.clock, &services.committed, id,
                                                     std::move(record), services.model.followBetaChannels(),
                                                     install.task, gate, std::move(lastMoved)});
    const TaskHandle watchdog =
        TaskHandle::start([watch](CancelToken cancel) { return installWatchdog(watch, std::move(cancel)); });

    Result<void, UpdateFailure> outcome = co_await ended;
    watchdog.cancel();
    grace->cancel();
    co_return outcome;
}

QCoro::Task<void> InstallWait::awaitInstallTask(QFuture<Result<void, UpdateFailure>> outcome,
                                                std::shared_ptr<Gate> gate)
{
    Result<void, UpdateFailure> ended = co_await outcome;
    gate->resume(std::move(ended));
}

QCoro::Task<void> InstallWait::endWaitAfterCancel(Clock *clock, const CommittedInstalls *committed, QString id,
                                                  std::shared_ptr<Gate> gate, CancelToken cancel)
{
    // Only the wait's own end cuts the grace short, and then nothing is left to end.
    if (!co_await clock->sleepFor(cancelGrace, cancel))
        co_return;
    // An install that passed its point of no return meanwhile refused the cancel: it goes on to
    // its own end, which the wait then reports, with the watchdog still over it.
    if (committed->contains(id)) {
        qCInfo(lcQueue).noquote() << QStringLiteral("The install of %1 went on past the cancel").arg(id);
        co_return;
    }
    gate->resume(endedWith(InstallError::Case::cancelled));
}

QCoro::Task<void> InstallWait::installWatchdog(std::shared_ptr<const Watch> watch, CancelToken cancel)
{
    const QString &name = watch->record.app.name;
    while (!cancel.stop_requested()) {
        co_await watch->clock->sleepFor(tick, cancel);
        if (cancel.stop_requested())
            co_return;
        const auto since = std::chrono::duration_cast<std::chrono::seconds>(watch->clock->monotonicNow()
                                                                            - watch->lastMoved->activityMark());
        const auto limit = watch->committed->contains(watch->id) ? committedStallLimit : stallLimit;
        if (since >= limit) {
            qCCritical(lcQueue).noquote()
                << QStringLiteral("Install of %1 made no progress for %2s; stopping it").arg(name).arg(since.count());
            watch->install.cancel();
            watch->gate->resume(endedWith(InstallError::Case::stalled));
            co_return;
        }
        if (since < stillBeforeDiskCheck || !watch->record.update)
            continue;
        QUrl path = watch->record.app.path;
        AppRecord record = watch->record;
        AvailableUpdate offered = *watch->record.update;
        const bool reached = co_await checkReachedRelease(*watch->scanner, std::move(path), std::move(record),
                                                          watch->followBetaChannels, std::move(offered));
        if (cancel.stop_requested())
            co_return;
        if (reached) {
            qCInfo(lcQueue).noquote()
                << QStringLiteral("%1 is already at the new release while its install sits still; finishing it")
                       .arg(name);
            watch->install.cancel();
            watch->gate->resume({});
            co_return;
        }
    }
}

QCoro::Task<bool> InstallWait::checkReachedRelease(const AppScanner::Scanner &scanner, QUrl appPath, AppRecord record,
                                                   bool followBetaChannels, AvailableUpdate offered)
{
    const AppScanner::Scanner *reader = &scanner;
    auto read = [reader, appPath, followBetaChannels] { return reader->readApp(appPath, followBetaChannels); };
    const std::optional<InstalledApp> fresh = co_await runOffMain(std::move(read));
    if (!fresh)
        co_return false;
    // The same versions as before: nothing has changed on disk.
    if (fresh->shortVersion == record.app.shortVersion && fresh->buildVersion == record.app.buildVersion)
        co_return false;
    co_return installedVersionReached(offered, *fresh);
}

} // namespace quillmoss
