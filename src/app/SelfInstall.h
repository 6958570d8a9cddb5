#pragma once

#include "core/Result.h"
#include "download/SparkleInstallServices.h"
#include "records/AvailableUpdate.h"
#include "records/InstalledApp.h"

#include <QLocale>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillmoss {

struct OwnBundle;
class RunningApps;
class SingleInstance;

// Taking an update of the program itself. Nothing is installed or kept unless the download
// carries a valid EdDSA signature by the key the running program names.
namespace SelfInstall {

// `direct` with `others` as the running applications: an install over the program's own bundle
// must not ask the program itself to quit (see OtherRunningApps).
SparkleInstall::InstallServices withRunningApps(const SparkleInstall::InstallServices &direct, RunningApps &others);

// The running program as the direct install sees an installed app; its bundle is `bundle`
// (empty in the build tree).
InstalledApp runningApp(const OwnBundle &own);

// Replaces the bundle with the update (no previous version kept); the new copy's seal must be
// the running copy's team. Answers the failure's text.
QCoro::Task<Result<void, QString>> installOver(SparkleInstall::InstallServices services, InstalledApp running,
                                               AvailableUpdate update, QLocale locale);

// Fetches and checks the update's download as installOver does and leaves it in
// `downloadsFolder` under the download's own name (numbered when taken). Answers the file.
QCoro::Task<Result<QString, QString>> downloadTo(SparkleInstall::InstallServices services, InstalledApp running,
                                                 AvailableUpdate update, QString downloadsFolder, QLocale locale);

// The program's last step after an install: lets go of the single-instance lock, so that the
// new copy starts as the first one, then starts the bundle. Answers why it could not start.
std::optional<QString> relaunch(std::unique_ptr<SingleInstance> instance, RunningApps &apps, const QString &bundle);

} // namespace SelfInstall

} // namespace quillmoss
