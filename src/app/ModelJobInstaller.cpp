/*
 * Hands each queued install to the model's installer and passes its answer back unchanged. The kit
 * is asked for its routes anew for every install, and the progress, stage and cancel arguments
 * travel together as one job, moved rather than copied.
 */
#include "app/ModelJobInstaller.h"

#include "app/InstallerKit.h"
#include "model/QuillmossModel.h"

namespace quillmoss {

ModelJobInstaller::ModelJobInstaller(QuillmossModel &model, InstallerKit &kit)
    : m_model(model)
    , m_kit(kit)
{}

QCoro::Task<Result<std::optional<InstalledApp>, UpdateFailure>>
ModelJobInstaller::install(AppRecord record, InstallOptions options, InstallJob::Progress progress,
                           InstallJob::Stage stage, CancelToken cancel)
{
    InstallRoutes routes = m_kit.routes();
    InstallJob job{std::move(progress), std::move(stage), std::move(cancel)};
    Result<std::optional<InstalledApp>, UpdateFailure> answer =
        co_await m_model.installer().install(std::move(routes), std::move(record), std::move(options), std::move(job));
    co_return answer;
}

} // namespace quillmoss
