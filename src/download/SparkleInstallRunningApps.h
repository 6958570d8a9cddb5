#pragma once

#include "core/CancelToken.h"
#include "core/CancellationError.h"
#include "core/Result.h"
#include "download/SparkleInstallFailure.h"
#include "platform/RunningApplication.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

namespace quillmoss {
class Clock;
class RunningApps;
class WindowList;
} // namespace quillmoss

namespace quillmoss::SparkleInstall {

// What the running-app operations look at and act through. The caller keeps them alive until
// the call has answered.
struct AppProcesses {
    RunningApps &apps;
    const WindowList &windows;
    Clock &clock;
};

// Whether `application` runs from the app at `bundle` (a file URL): its bundle is that bundle or
// lies inside it, or its executable lies inside it (paths compared with links resolved). The
// bundle identifier plays no part: a copy of the same app elsewhere (~/Applications beside
// /Applications) is another app, which an update of this one must neither quit nor reopen.
bool runningApplicationMatches(const RunningApplication &application, const QUrl &bundle);

// Whether an instance of the app runs from its bundle that is alive and not background-only.
bool isAppRunning(const QUrl &bundle, const RunningApps &apps);

// Whether an ordinary (not accessory, not background-only) live instance owns an on-screen
// window on the ordinary layer at least 100 by 100 points. False when the window list cannot
// be read.
bool hasVisibleWindow(const QUrl &bundle, const RunningApps &apps, const WindowList &windows);

using QuitError = std::variant<Failure, CancellationError>;

// Asks every instance running from the bundle that is not background-only to quit, waits up
// to 60 seconds for all of them to end, then ends the processes still running from inside the
// bundle. appStillRunning (named `displayName`, else after the bundle) when one is still alive
// then; nothing is forced. A cancellation ends the wait at once, before the sweep. Main thread.
QCoro::Task<Result<void, QuitError>> quitApp(AppProcesses processes, QUrl bundle, std::optional<QString> displayName,
                                             CancelToken cancel = {});

// Sends SIGTERM to every process whose executable lies inside the bundle, this program
// excepted. Does nothing when the processes cannot be listed.
void killLeftoverProcesses(const QUrl &bundle, RunningApps &apps);

// Opens the app at `bundle` again; failures are only logged.
void relaunchApp(const QUrl &bundle, RunningApps &apps);

} // namespace quillmoss::SparkleInstall
