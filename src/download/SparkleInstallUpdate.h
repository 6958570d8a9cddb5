#pragma once

#include "core/Result.h"
#include "download/InstallJob.h"
#include "download/SparkleInstallServices.h"
#include "records/AvailableUpdate.h"
#include "records/InstalledApp.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillmoss::SparkleInstall {

// Updates an installed app from a direct download (an appcast, a GitHub release, an Electron or
// Tauri feed, or a download the router takes when Homebrew cannot): a delta first when one is
// offered, else the full download, checked against the developer's EdDSA or minisign signature
// and the offered digests, unpacked, checked against the installed app, and swapped in with
// the previous version kept when asked. An installer package goes to the package route. What
// was fetched is left in the ledger for the job. Everything happens in a work folder of its
// own in the temporary folder, removed on every way out. `stage` hears `installing` once, when
// the download phase is over. Main thread; the file work runs off it.
QCoro::Task<Result<void, InstallFailure>> install(InstallServices services, InstalledApp app, AvailableUpdate update,
                                                  bool keepPrevious, InstallJob job);

} // namespace quillmoss::SparkleInstall
