#pragma once

#include "core/CancelToken.h"
#include "core/Result.h"
#include "installer/BrewCommand.h"
#include "installer/BrewRunResult.h"
#include "installer/UpdateFailure.h"

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

class Clock;

// Runs the brew commands of an update and watches them while they run.
class BrewProcess
{
public:
    // Runs one brew command: serves sudo's password questions through the command's askpass
    // session, reports progress from brew's output and its partial download, and ends a brew
    // that has shown no sign of life for twenty minutes. A non-zero status is an answer, not
    // an error; the errors are a password service that cannot start, the cancellation (brew
    // and what it started are ended) and a brew that cannot be started. Timers run on
    // `clock`, which outlives the run.
    static QCoro::Task<Result<BrewRunResult, UpdateFailure>> run(BrewCommand command, Clock &clock,
                                                                 CancelToken cancel = {});

    // Where brew keeps its downloads, for brew run with `environment`.
    static QString homebrewCacheFolder(const QProcessEnvironment &environment);
    // The size of the newest partial download (a ".incomplete" file) in `folder` changed at or
    // after two seconds before `start`; nothing when there is none or the folder can't be read.
    static std::optional<qint64> newestPartialDownloadSize(const QString &folder, const QDateTime &start);
};

} // namespace quillmoss
