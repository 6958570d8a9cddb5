#pragma once

#include "core/Result.h"
#include "installer/HomebrewJob.h"
#include "installer/HomebrewServices.h"
#include "installer/UpdateFailure.h"
#include "records/AvailableUpdate.h"
#include "records/InstalledApp.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss::CaskDownloadCheck {

// Has Homebrew download the cask and looks inside before anything is replaced: refuses
// another developer's app, a version not published yet and the installed copy itself; answers
// the app found when it is newer than the installed copy but short of `update`, so the route
// expects that version; nothing to go on as planned. A token not of Homebrew's form is
// notActionable. Main thread.
QCoro::Task<Result<std::optional<InstalledApp>, UpdateFailure>> check(HomebrewJob job, AvailableUpdate update,
                                                                      HomebrewServices services);

} // namespace quillmoss::CaskDownloadCheck
