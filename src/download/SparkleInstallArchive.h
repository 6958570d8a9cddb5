#pragma once

#include "core/CancelToken.h"
#include "core/Result.h"
#include "download/SparkleInstallServices.h"
#include "records/InstalledApp.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace quillmoss::SparkleInstall {

// Installs an update of `app` from an archive, disk image or package already on disk (a cask's
// download that Homebrew fetched): unpacked in a work folder of its own, a package handed to
// the package route, a bundle checked and swapped in as a direct download's is, but with no
// test of its version (the caller's identity check decides). `packageHints` name the packages
// the cask lists. `stage` hears `installing` once. Main thread; the file work runs off it.
QCoro::Task<Result<void, InstallFailure>> installArchive(InstallServices services, QUrl file, InstalledApp app,
                                                         bool keepPrevious, QStringList packageHints,
                                                         StageCallback stage, CancelToken cancel = {});

} // namespace quillmoss::SparkleInstall
