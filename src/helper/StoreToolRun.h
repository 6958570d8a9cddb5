#pragma once

#include "core/Result.h"
#include "helper/HelperCalls.h"
#include "helper/HelperError.h"
#include "helper/StoreRuns.h"
#include "helper/StoreToolWatchdog.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace quillmoss {

// The user a store update runs for, from the password database.
struct StoreUser {
    uid_t uid = 0;
    gid_t gid = 0;
    QString name;
    QString home;
};

// How one run of the App Store tool ended.
struct StoreToolRunResult {
    // The exit code, or 128 plus the signal that ended the tool.
    int status = 0;
    QString output;
    bool finished = false;
    bool downloadIncomplete = false;
    bool cancelled = false;
};

// What a run needs of its surroundings: the program that starts the tool as the user
// ("launchctl asuser"), the table the run registers in so it can be cancelled, and its watch.
struct StoreToolLauncher {
    QString launcher;
    std::shared_ptr<StoreRuns> runs;
    StoreToolWatch watch;
};

// Runs the App Store tool at `tool` with `arguments` for `user`, on a terminal of its own and in
// a process group of its own, with exactly the environment the tool expects (nothing of the
// helper's). Progress goes to `progress` (when set) as the output yields it. Blocks until the
// output has ended and the tool has been reaped. A terminal or process that can't be had is
// "Quillmoss couldn't start the App Store update.", and nothing was registered.
Result<StoreToolRunResult, HelperError> runStoreTool(const StoreToolLauncher &launcher, const QString &tool,
                                                     const QStringList &arguments, const StoreUser &user,
                                                     const StoreProgress &progress, qint64 storeID);

} // namespace quillmoss
