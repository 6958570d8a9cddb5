#include "queue/JobTasks.h"

#include "core/ResumeOnce.h"
#include "installer/InstallRouter.h"
#include "model/QuillmossModel.h"
#include "queue/JobCells.h"

#include <optional>

namespace quillmoss {

namespace {

using Outcome = ResumeOnce<Result<void, UpdateFailure>>;

QCoro::Task<void> runInstall(InstallRouter *router, AppRecord record, InstallOptions options, InstallJob job,
                             std::shared_ptr<JobCells> cells, std::shared_ptr<Outcome> outcome)
{
    Result<std::optional<InstalledApp>, UpdateFailure> answer =
        co_await router->install(std::move(record), std::move(options), std::move(job));
    if (!answer) {
        outcome->resume(fail(answer.error()));
        co_return;
    }
    cells->setInstalledApp(std::move(answer).value());
    outcome->resume({});
}

} // namespace

JobInstall jobInstallTask(InstallRouter &router, AppRecord record, InstallOptions options, InstallJob job,
                          std::shared_ptr<JobCells> cells)
{
    auto outcome = std::make_shared<Outcome>();
    JobInstall install;
    install.outcome = outcome->future();
    install.task = TaskHandle::start([router = &router, record = std::move(record), options = std::move(options),
                                      job = std::move(job), cells = std::move(cells), outcome](CancelToken cancel) {
        InstallJob handed = job;
        handed.cancel = std::move(cancel);
        return runInstall(router, record, options, std::move(handed), cells, outcome);
    });
    return install;
}

QCoro::Task<Result<void, UpdateFailure>> jobWaitTask(InstallWait::Services services, JobInstall install, QString id,
                                                     AppRecord record, std::shared_ptr<const JobCells> lastMoved,
                                                     CancelToken job)
{
    CancelHook cancelsInstall(job, &services.model, [task = install.task] { task.cancel(); });
    Result<void, UpdateFailure> outcome = co_await InstallWait::waitForInstall(
        services, std::move(install), std::move(id), std::move(record), std::move(lastMoved));
    co_return outcome;
}

} // namespace quillmoss
