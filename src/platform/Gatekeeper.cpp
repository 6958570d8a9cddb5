#include "platform/Gatekeeper.h"

#include "core/ProcessRunner.h"
#include "core/TextCase.h"
#include "platform/PlatformLog.h"

#include <QByteArray>
#include <QStringList>

namespace quillmoss {

QCoro::Task<GatekeeperVerdict> Gatekeeper::assessWithGatekeeper(QString bundlePath, SystemPaths paths,
                                                                std::chrono::milliseconds timeout)
{
    ProcessRequest request;
    request.program = paths.toolPath(Tool::Spctl);
    if (request.program.isEmpty())
        co_return GatekeeperVerdict{};
    request.arguments = {QStringLiteral("--assess"), QStringLiteral("--type"), QStringLiteral("execute"),
                         QStringLiteral("-vv"), bundlePath};
    request.environment = ProcessRunner::inheritedEnvironment();
    request.timeout = timeout;
    const ProcessResult result = co_await ProcessRunner::run(std::move(request));
    // A tool that did not run to its end (never started, stuck, ended by a signal) vouches for
    // nothing, whatever it printed on the way.
    if (result.outcome != ProcessResult::Outcome::exited) {
        qCWarning(lcPlatform).noquote() << "spctl did not run to its end, no verdict for" << bundlePath;
        co_return GatekeeperVerdict{};
    }
    // The tool reports on standard error; either stream is read, as one.
    QByteArray output = result.standardOutput;
    if (!output.isEmpty() && !output.endsWith('\n'))
        output += '\n';
    output += result.standardError;
    co_return readGatekeeperOutput(QString::fromUtf8(output), result.exitCode);
}

GatekeeperVerdict Gatekeeper::readGatekeeperOutput(const QString &text, qint32 exitStatus)
{
    GatekeeperVerdict verdict;
    const QString lower = lowercased(text);
    if (lower.contains(QStringLiteral(": accepted")))
        verdict.accepted = true;
    else if (lower.contains(QStringLiteral(": rejected")))
        verdict.accepted = false;
    else if (exitStatus == 0)
        verdict.accepted = true;

    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
        if (!line.startsWith(QStringLiteral("source=")))
            continue;
        const QString origin = lowercased(QStringView(line).mid(7));
        // "Unnotarized Developer ID" names notarization only to deny it.
        verdict.notarized =
            !origin.contains(QStringLiteral("unnotarized"))
            && (origin.contains(QStringLiteral("notarized")) || origin.contains(QStringLiteral("app store")));
        break;
    }
    return verdict;
}

} // namespace quillmoss
