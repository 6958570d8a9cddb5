#pragma once

#include "core/CancelToken.h"
#include "core/Result.h"
#include "download/InstallJob.h"
#include "installer/InstallOptions.h"
#include "installer/UpdateFailure.h"
#include "queue/InstallWait.h"
#include "queue/JobInstall.h"
#include "records/AppRecord.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

namespace quillmoss {

class InstallRouter;
class JobCells;

// Starts one job's install as a task of its own, on the main thread, reporting through the
// job's callbacks; the handle's token, which becomes the job's cancel token, cancels it. When
// the install answers an app, that app goes into the job's cells before the outcome finishes.
// The router must outlive the task.
JobInstall jobInstallTask(InstallRouter &router, AppRecord record, InstallOptions options, InstallJob job,
                          std::shared_ptr<JobCells> cells);

// The job's wait for its install. Cancelling `job` (the job's own task) cancels the install,
// whose end then ends the wait; the user's cancellation reaches the wait through cancelWaits.
// Main thread.
QCoro::Task<Result<void, UpdateFailure>> jobWaitTask(InstallWait::Services services, JobInstall install, QString id,
                                                     AppRecord record, std::shared_ptr<const JobCells> lastMoved,
                                                     CancelToken job = {});

} // namespace quillmoss
