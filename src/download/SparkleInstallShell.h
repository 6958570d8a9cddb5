#pragma once

#include "core/Result.h"
#include "download/SparkleInstallStepError.h"
#include "platform/ToolFailure.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss::SparkleInstall {

// Runs a system tool (an absolute path, its arguments passed as they are, no shell) with this
// program's environment and the null device as its input, and answers once it has exited:
// there is no time-out. On exit status 0 the answer is what it printed, standard output and
// error as one stream, or nothing when that is not UTF-8. A tool that cannot be started gives
// the launch error as a FileError; any other end gives unpackFailed with the reason
// commandFailureText finds in the output.
QCoro::Task<Result<std::optional<QString>, StepError>> shell(QString tool, QStringList arguments);

// The reason for a failed tool, from what it printed: the first line that tells of an error
// (error, failed, couldn't, cannot, no such, not found, permission, in any letter case), else
// the first line, trimmed and cut to 240 characters; a fixed sentence when nothing was printed.
QString commandFailureText(const std::optional<QString> &output);

// The step's error for a tool that failed: the launch error as it is, otherwise (logged once)
// unpackFailed with the reason from the tool's output.
StepError toolStepError(const ToolFailure &failure);

} // namespace quillmoss::SparkleInstall
