#pragma once

#include "core/CancelToken.h"
#include "core/Result.h"
#include "download/SparkleInstallServices.h"
#include "records/InstalledApp.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillmoss::SparkleInstall {

// The last steps of a direct install, once the new bundle lies in the work folder: its
// quarantine cleared, this Mac's requirements and its seal checked against the installed app,
// the installed version kept when asked (a copy that could not be made is logged when
// `logMissingArchive`), the swap with the app's data snapshot taken just before it, and the kept
// copy filed or dropped. Main thread; the file work runs off it.
QCoro::Task<Result<void, InstallFailure>> putInPlace(InstallServices services, InstalledApp app, QString bundle,
                                                     bool keepPrevious, bool logMissingArchive,
                                                     CancelToken cancel = {});

// A download that unpacked to nothing but an installer package: the package route installs it
// over the app instead.
QCoro::Task<Result<void, InstallFailure>> installFoundPackage(InstallServices services, QUrl package, InstalledApp app,
                                                              bool keepPrevious, StageCallback stage,
                                                              CancelToken cancel);

} // namespace quillmoss::SparkleInstall
