#pragma once

#include "core/Result.h"
#include "download/InstallJob.h"
#include "installer/InstallOptions.h"
#include "installer/InstallRoute.h"
#include "installer/InstallRoutes.h"
#include "installer/UpdateFailure.h"
#include "records/AppRecord.h"

#include <qcoro/qcorotask.h>

namespace quillmoss {

// An App Store app updated in place through the privileged helper, then verified.
class AppStoreRoute final : public InstallRoute
{
public:
    QCoro::Task<Answer> run(RoutedInstall &install) override;

    // Has the privileged helper update an App Store app in place with the app's own App Store
    // tool: quits the app, keeps the previous version when asked, turns the helper's phases
    // into progress and stage, and checks afterwards that the same developer's app is there
    // and that it changed. Cancellation reaches the helper until the store starts installing.
    // `appBytes`: the installed app's size from the space check (0 when unknown). Never reopens
    // the app. The record's update names the app in the store; `options` other than
    // keepPrevious play no part here. Main thread.
    static QCoro::Task<Result<void, UpdateFailure>>
    updateFromAppStore(InstallRoutes routes, AppRecord record, InstallOptions options, qint64 appBytes, InstallJob job);
};

} // namespace quillmoss
