#pragma once

#include "core/Result.h"
#include "download/PrivilegedCommandFailure.h"
#include "download/PrivilegedHelperCoordinator.h"
#include "download/StoreUpdatePhase.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss::PrivilegedCommand {

// The work the app hands to its privileged helper, each command one exchange of its own. All
// but the cancel first make sure the helper is installed and current (which may prompt);
// success means the helper replied without an error. `helper` outlives each call.

using Outcome = Result<void, Error>;

// Puts `replacement` in place of the installed bundle.
QCoro::Task<Outcome> replaceBundle(PrivilegedHelperCoordinator &helper, QString installed, QString replacement);
// Runs the system's package installer on `package`.
QCoro::Task<Outcome> installPackage(PrivilegedHelperCoordinator &helper, QString package);

// The App Store tool inside the app bundle; none when it is not an executable file there.
std::optional<QString> storeToolURL(const QString &appBundle);

// Updates the App Store app at `app` with the app's own App Store tool; progress reaches
// `progress` as it comes.
QCoro::Task<Outcome> updateStoreApp(PrivilegedHelperCoordinator &helper, qint64 storeID, QString app,
                                    std::function<void(StoreUpdatePhase, double)> progress);

// Asks the helper to call off a running store update: true when one was running and not yet
// installing. Never installs the helper or prompts: false when it can't be reached.
QCoro::Task<bool> cancelStoreUpdate(PrivilegedHelperCoordinator &helper, qint64 storeID);

} // namespace quillmoss::PrivilegedCommand
