#include "catalogs/LocalBrewRunner.h"

#include "core/ProcessRequest.h"
#include "core/ProcessResult.h"
#include "core/ProcessRunner.h"

#include <QProcessEnvironment>

namespace quillmoss::LocalBrewScanner {

QCoro::Task<std::optional<BrewOutput>> run(QString brewPath, QStringList arguments, std::chrono::milliseconds timeout,
                                           CancelToken cancel, std::chrono::milliseconds grace)
{
    ProcessRequest request;
    request.program = std::move(brewPath);
    request.arguments = std::move(arguments);
    request.environment = ProcessRunner::inheritedEnvironment();
    // Set over whatever we inherited: an update of Homebrew in the middle of a scan would
    // hold its lock and outlast every time-out.
    request.environment.insert(QStringLiteral("HOMEBREW_NO_AUTO_UPDATE"), QStringLiteral("1"));
    request.environment.insert(QStringLiteral("HOMEBREW_NO_ENV_HINTS"), QStringLiteral("1"));
    request.timeout = timeout;
    request.cancel = std::move(cancel);
    request.outputCap = maxOutputBytes;
    request.killGrace = grace;

    const ProcessResult result = co_await ProcessRunner::run(std::move(request));
    switch (result.outcome) {
    case ProcessResult::Outcome::exited:
        co_return BrewOutput{result.exitCode, result.standardOutput};
    case ProcessResult::Outcome::crashed:
        co_return BrewOutput{result.signal, result.standardOutput};
    case ProcessResult::Outcome::failedToStart:
    case ProcessResult::Outcome::timedOut:
    case ProcessResult::Outcome::cancelled:
        break;
    }
    co_return std::nullopt;
}

} // namespace quillmoss::LocalBrewScanner
