#pragma once

#include "core/CancelToken.h"
#include "core/CancellationError.h"
#include "core/Result.h"
#include "download/PrivilegedCommandFailure.h"
#include "download/SparkleInstallFailure.h"
#include "download/SparkleInstallRunningApps.h"
#include "records/InstalledApp.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <variant>

namespace quillmoss {
class KeptVersions;
class PrivilegedHelperCoordinator;
class SystemPaths;
class UserDefaults;
} // namespace quillmoss

namespace quillmoss::SparkleInstall {

// The check that what now stands at an app's path is still that app from its developer,
// putting the kept copy back when it is not: (app, bundle identifier, team before the
// install, kept archive).
using IdentityCheck = std::function<QCoro::Task<Result<void, Failure>>(
    QUrl app, QString bundleIdentifier, std::optional<QString> previousTeam, std::optional<QUrl> keptArchive)>;

// What the package route runs on. The caller keeps them alive until the call has answered.
struct PackageServices {
    AppProcesses processes;
    // Where pkgutil is.
    const SystemPaths &paths;
    PrivilegedHelperCoordinator &helper;
    KeptVersions &kept;
    // The program's own settings, which say whose data is backed up.
    const UserDefaults &defaults;
    IdentityCheck verifyInstalledIdentity;
};

using PackageError = std::variant<Failure, PrivilegedCommand::Failure, CancellationError>;

// Installs an update that comes as an installer package, through the privileged helper, once
// the package's signer is the app's own developer: the same team for an app with one (a
// package the same developer signed under another team is packageFromOtherTeam, any other
// teamMismatch), Apple for an app without (missingSignature otherwise). Only a package that
// pkgutil reports as signed through Apple counts as signed by anyone. Keeps the previous
// version when asked, quitting the app for its data snapshot first, and checks what the
// package left at the app's path. Main thread.
QCoro::Task<Result<void, PackageError>> installPackage(PackageServices services, QUrl package, InstalledApp app,
                                                       bool keepPrevious, CancelToken cancel = {});

} // namespace quillmoss::SparkleInstall
