#pragma once

#include "core/ProcessRequest.h"
#include "core/ProcessResult.h"

#include <QLoggingCategory>
#include <QProcessEnvironment>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace quillmoss {

// The runner's own area of the log: a child that could not start or ran past its time-out.
// Callers log what that means to them.
Q_DECLARE_LOGGING_CATEGORY(lcProcesses)

// Runs child processes for the main thread. Each child gets the null device as standard
// input and its own process group, so ending it on a time-out or cancellation reaches
// everything it started. Both output streams are read as they arrive, so a chatty child
// never stalls on a full pipe.
class ProcessRunner
{
public:
    // Answers when the child exits, fails to start, times out or is cancelled. On a time-out
    // or cancellation the answer comes at once; the group gets SIGTERM, then SIGKILL after
    // the request's grace period, and the child is reaped in the background.
    static QCoro::Task<ProcessResult> run(ProcessRequest request);

    // A copy of this program's environment, for callers that mean to pass it on.
    static QProcessEnvironment inheritedEnvironment();
    // Only the named variables of this program's environment (those that are set).
    static QProcessEnvironment inheritedEnvironment(const QStringList &names);
};

} // namespace quillmoss
