#pragma once

#include "core/CancelToken.h"
#include "core/Result.h"
#include "download/InstallJob.h"
#include "installer/InstallOptions.h"
#include "installer/UpdateFailure.h"
#include "records/AppRecord.h"
#include "records/InstalledApp.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

// What the queue installs one update through: the app's install by its source, told of
// bytes and stages through the callbacks (from any thread) and stopped by the token. Answers
// the app as installed, or nothing when nothing was installed here. Main thread.
class JobInstaller
{
public:
    virtual ~JobInstaller() = default;

    virtual QCoro::Task<Result<std::optional<InstalledApp>, UpdateFailure>>
    install(AppRecord record, InstallOptions options, InstallJob::Progress progress, InstallJob::Stage stage,
            CancelToken cancel) = 0;
};

} // namespace quillmoss
