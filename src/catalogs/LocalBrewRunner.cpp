#include "catalogs/LocalBrewRunner.h"

#include "catalogs/CatalogsLog.h"
#include "core/ProcessRequest.h"
#include "core/ProcessResult.h"
#include "core/ProcessRunner.h"

#include <QProcessEnvironment>

namespace quillmoss::LocalBrewScanner {

namespace {

// What brew said on its standard error, for the log: its first line, which is where brew
// puts "Error: ...".
QString firstLine(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end)).trimmed();
}

} // namespace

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

    const QString command = request.arguments.value(0);
    const ProcessResult result = co_await ProcessRunner::run(std::move(request));
    // Every caller answers empty when brew did not succeed, so why is said here, once.
    switch (result.outcome) {
    case ProcessResult::Outcome::exited:
        if (result.exitCode != 0)
            qCWarning(lcHomebrew).noquote() << "brew" << command << "exited with status" << result.exitCode << ":"
                                            << firstLine(result.standardError);
        co_return BrewOutput{result.exitCode, result.standardOutput};
    case ProcessResult::Outcome::crashed:
        qCWarning(lcHomebrew).noquote() << "brew" << command << "was ended by signal" << result.signal;
        co_return BrewOutput{result.signal, result.standardOutput};
    case ProcessResult::Outcome::failedToStart:
        qCWarning(lcHomebrew).noquote() << "brew could not start:" << result.failure;
        break;
    case ProcessResult::Outcome::timedOut:
        qCWarning(lcHomebrew).noquote() << "brew" << command << "was stopped after" << timeout.count() << "ms";
        break;
    case ProcessResult::Outcome::cancelled:
        break;
    }
    co_return std::nullopt;
}

} // namespace quillmoss::LocalBrewScanner
