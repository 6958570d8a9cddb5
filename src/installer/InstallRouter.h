#pragma once

#include "core/Result.h"
#include "download/InstallJob.h"
#include "installer/InstallOptions.h"
#include "installer/UpdateFailure.h"
#include "records/AppRecord.h"
#include "records/InstalledApp.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

// What an update is installed through: the app's install by the route its source calls for,
// told of bytes and stages through the job's callbacks (from any thread) and stopped by its
// token. Answers the app as installed, or nothing when nothing was installed here. Main thread.
class InstallRouter
{
public:
    virtual ~InstallRouter() = default;

    virtual QCoro::Task<Result<std::optional<InstalledApp>, UpdateFailure>>
    install(AppRecord record, InstallOptions options, InstallJob job) = 0;
};

} // namespace quillmoss
