#include "queue/JobTasks.h"

#include "core/ResumeOnce.h"
#include "model/QuillmossModel.h"
#include "queue/JobCells.h"
#include "queue/JobInstaller.h"

#include <optional>

namespace quillmoss {

namespace {

using Outcome = ResumeOnce<Result<void, UpdateFailure>>;

QCoro::Task<void> runInstall(JobInstaller *installer, AppRecord record, InstallOptions options,
                             InstallJob::Progress progress, InstallJob::Stage stage, std::shared_ptr<JobCells> cells,
                             std::shared_ptr<Outcome> outcome, CancelToken cancel)
{
    Result<std::optional<InstalledApp>, UpdateFailure> answer = co_await installer->install(
        std::move(record), std::move(options), std::move(progress), std::move(stage), std::move(cancel));
    if (!answer) {
        outcome->resume(fail(answer.error()));
        co_return;
    }
    cells->setInstalledApp(std::move(answer).value());
    outcome->resume({});
}

} // namespace

JobInstall jobInstallTask(JobInstaller &installer, AppRecord record, InstallOptions options,
                          InstallJob::Progress progress, InstallJob::Stage stage, std::shared_ptr<JobCells> cells)
{
    auto outcome = std::make_shared<Outcome>();
    JobInstall install;
    install.outcome = outcome->future();
    install.task = TaskHandle::start([installer = &installer, record = std::move(record), options = std::move(options),
                                      progress = std::move(progress), stage = std::move(stage),
                                      cells = std::move(cells), outcome](CancelToken cancel) {
        return runInstall(installer, record, options, progress, stage, cells, outcome, std::move(cancel));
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
