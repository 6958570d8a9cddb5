#pragma once

#include "core/Result.h"
#include "core/TaskHandle.h"
#include "installer/UpdateFailure.h"

#include <QFuture>

namespace quillmoss {

// One job's running install: the handle that cancels it, and its outcome, which finishes on
// the main thread when the install ends.
struct JobInstall {
    TaskHandle task;
    QFuture<Result<void, UpdateFailure>> outcome;
};

} // namespace quillmoss
