#pragma once

#include "queue/JobInstaller.h"

namespace quillmoss {

class InstallerKit;
class QuillmossModel;

// The queue's installs as the program runs them: the model's installer over the kit's routes.
// Both must outlive every install started.
class ModelJobInstaller final : public JobInstaller
{
public:
    ModelJobInstaller(QuillmossModel &model, InstallerKit &kit);

    QCoro::Task<Result<std::optional<InstalledApp>, UpdateFailure>> install(AppRecord record, InstallOptions options,
                                                                            InstallJob::Progress progress,
                                                                            InstallJob::Stage stage,
                                                                            CancelToken cancel) override;

private:
    QuillmossModel &m_model;
    InstallerKit &m_kit;
};

} // namespace quillmoss
