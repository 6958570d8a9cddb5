#pragma once

#include "core/Result.h"
#include "installer/HomebrewJob.h"
#include "installer/HomebrewServices.h"
#include "installer/UpdateFailure.h"

#include <qcoro/qcorotask.h>

namespace quillmoss::HomebrewArtifactInstall {

// Installs the cask's download inside the app when brew cannot finish: a flat package through
// the privileged helper, anything else as an archive or disk image. Main thread.
QCoro::Task<Result<void, UpdateFailure>> install(HomebrewJob job, HomebrewServices services);

} // namespace quillmoss::HomebrewArtifactInstall
