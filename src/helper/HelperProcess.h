#pragma once

#include "core/Result.h"
#include "helper/HelperError.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace quillmoss {

// How a tool the helper ran ended.
struct HelperProcessResult {
    // The exit status; for a tool ended by a signal, the signal's number.
    int status = 0;
    bool signalled = false;
    // Standard output and standard error as they came, interleaved; empty when not UTF-8.
    QString output;
};

// Runs `executable` with `arguments` and no time-out, with the helper's own environment plus
// `extraEnvironment` (an extra entry replaces an inherited one). A tool that cannot be started
// is a system error (code 2).
QCoro::Task<Result<HelperProcessResult, HelperError>> runProcess(QString executable, QStringList arguments,
                                                                 QHash<QString, QString> extraEnvironment = {});

// Removes the file or folder with everything in it and ignores every error. Blocking.
void removeItemQuietly(const QString &path);

} // namespace quillmoss
