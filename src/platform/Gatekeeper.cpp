#include "platform/Gatekeeper.h"

#include "core/Log.h"
#include "core/TextCase.h"

#include <QProcess>
#include <QStringList>

namespace quillmoss {

GatekeeperVerdict Gatekeeper::assessWithGatekeeper(const QString &bundlePath, const SystemPaths &paths)
{
    const QString program = paths.toolPath(Tool::Spctl);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProgram(program);
    process.setArguments({QStringLiteral("--assess"), QStringLiteral("--type"), QStringLiteral("execute"),
                          QStringLiteral("-vv"), bundlePath});
    process.start();
    if (!process.waitForStarted(-1)) {
        qCWarning(lcPlatform).noquote() << "spctl could not start, no verdict for" << bundlePath << ":"
                                        << process.errorString();
        return {};
    }
    process.waitForFinished(-1);
    const QByteArray output = process.readAll();
    // A tool ended by a signal has no exit status; any non-zero one reads the same.
    const qint32 status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return readGatekeeperOutput(QString::fromUtf8(output), status);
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
