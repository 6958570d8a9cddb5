#include "installer/UpdateInstaller.h"

namespace quillmoss {

// Stands until the App Store route lands: the route refuses every update.
QCoro::Task<Result<void, UpdateFailure>> UpdateInstaller::updateFromAppStore(InstallRoutes, qint64, AppRecord,
                                                                             AvailableUpdate, bool, qint64, Progress,
                                                                             Stage, CancelToken)
{
    co_return fail(UpdateFailure(InstallError::appStoreFailed(QStringLiteral("Not available yet."))));
}

} // namespace quillmoss
