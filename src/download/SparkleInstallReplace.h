#pragma once

#include "core/CancelToken.h"
#include "core/CancellationError.h"
#include "core/Result.h"
#include "core/SystemError.h"
#include "download/PrivilegedCommandFailure.h"
#include "download/SparkleInstallFailure.h"
#include "download/SparkleInstallRunningApps.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <variant>

namespace quillmoss {
class BundleSwap;
class PrivilegedHelperCoordinator;
class SystemPaths;
} // namespace quillmoss

namespace quillmoss::SparkleInstall {

// What the swap runs on. The caller keeps them alive until the call has answered.
struct ReplaceServices {
    AppProcesses processes;
    const BundleSwap &swap;
    // Where the Launch Services registration tool is.
    const SystemPaths &paths;
    PrivilegedHelperCoordinator &helper;
};

// Why the new bundle is not in place: one of the install's failures (appStillRunning,
// blockedByAppManagement, installFailed with the helper's words), the helper's own refusal to
// be installed, a cancellation, or the file system's error.
using ReplaceError = std::variant<Failure, PrivilegedCommand::Failure, CancellationError, SystemError>;

// The caller's last work before anything moves: it sees the installed app still in place and
// quit. Main thread.
using BeforeSwap = std::function<QCoro::Task<void>()>;

// Swaps the new bundle (in the installer's work folder) in for the installed app: asks the app
// to quit, runs `beforeSwap`, exchanges the two bundles in one step and removes the old one,
// or, where this user cannot write the app's folder, has the privileged helper do it. The
// Finder information is cleared and Launch Services registers the app again, except when the
// helper was asked because the folder is not writable. Main thread; the file work runs off it.
QCoro::Task<Result<void, ReplaceError>> replaceApp(ReplaceServices services, QUrl installed, QUrl newBundle,
                                                   BeforeSwap beforeSwap = {}, CancelToken cancel = {});

// Has the privileged helper put `source` at `destination`; its refusal becomes installFailed
// with its words, its cancellation and other errors pass unchanged.
QCoro::Task<Result<void, ReplaceError>> replaceWithHelper(PrivilegedHelperCoordinator &helper, QUrl destination,
                                                          QUrl source);

} // namespace quillmoss::SparkleInstall
