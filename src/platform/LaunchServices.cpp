#include "platform/LaunchServices.h"

#include "core/ProcessRunner.h"
#include "platform/PlatformLog.h"
#include "platform/SystemPaths.h"

#include <QFileInfo>
#include <QProcess>

#include <chrono>

namespace quillmoss {

namespace {

const QString registerOption = QStringLiteral("-f");
const QString unregisterOption = QStringLiteral("-u");

// Registration is quick; one that hangs must not hold up an install or the housekeeping.
constexpr std::chrono::seconds registrationLimit{60};

QString howItEnded(const ProcessResult &result)
{
    switch (result.outcome) {
    case ProcessResult::Outcome::exited:
        return QStringLiteral("exit status %1: %2")
            .arg(result.exitCode)
            .arg(QString::fromLocal8Bit(result.standardOutput).trimmed().left(240));
    case ProcessResult::Outcome::crashed:
        return QStringLiteral("signal %1").arg(result.signal);
    case ProcessResult::Outcome::failedToStart:
        return result.failure;
    case ProcessResult::Outcome::timedOut:
        return QStringLiteral("no answer in %1 seconds").arg(registrationLimit.count());
    case ProcessResult::Outcome::cancelled:
        break;
    }
    return QStringLiteral("cancelled");
}

} // namespace

LaunchServices::LaunchServices(const SystemPaths &paths)
{
    const QString tool = paths.toolPath(Tool::Lsregister);
    const QFileInfo info(tool);
    if (!tool.isEmpty() && info.isAbsolute() && info.isFile() && info.isExecutable())
        m_tool = tool;
}

QCoro::Task<void> LaunchServices::registerBundle(QString bundle) const
{
    return run(registerOption, std::move(bundle));
}

QCoro::Task<void> LaunchServices::unregisterBundle(QString bundle) const
{
    return run(unregisterOption, std::move(bundle));
}

void LaunchServices::registerBundleDetached(const QString &bundle) const
{
    if (!isPresent())
        return;
    QProcess process;
    process.setProgram(m_tool);
    process.setArguments({registerOption, bundle});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        qCWarning(lcPlatform).noquote() << "cannot start" << m_tool << "to register" << bundle;
}

QCoro::Task<void> LaunchServices::run(QString option, QString bundle) const
{
    if (!isPresent())
        co_return;
    ProcessRequest request;
    request.program = m_tool;
    request.arguments = QStringList{option, bundle};
    request.environment = ProcessRunner::inheritedEnvironment();
    request.mergeStreams = true;
    request.timeout = registrationLimit;
    const ProcessResult result = co_await ProcessRunner::run(std::move(request));
    if (!result.succeeded())
        qCWarning(lcPlatform).noquote() << "lsregister" << option << bundle << "failed:" << howItEnded(result);
}

} // namespace quillmoss
