/*
 * Runs the Launch Services registration tool on one bundle at a time. The constructor settles once
 * whether the tool can be used, and both calls return at once when it cannot. Registering starts a
 * detached process, while unregistering awaits one under a time limit.
 */
#include "backups/LaunchServicesTool.h"

#include "core/Log.h"
#include "core/ProcessRunner.h"
#include "platform/SystemPaths.h"

#include <QFileInfo>
#include <QProcess>

namespace quillmoss {

namespace {

// Registration is quick; one that hangs must not hold up the housekeeping for ever.
constexpr std::chrono::seconds registrationLimit{60};

} // namespace

LaunchServicesTool::LaunchServicesTool(const SystemPaths &paths)
{
    const QString tool = paths.toolPath(Tool::Lsregister);
    const QFileInfo info(tool);
    // A relative path is refused, since it would depend on the working directory.
    if (!tool.isEmpty() && info.isAbsolute() && info.isFile() && info.isExecutable())
        m_tool = tool;
}

void LaunchServicesTool::registerBundle(const QString &bundle) const
{
    if (!isPresent())
        return;
    QProcess process;
    process.setProgram(m_tool);
    process.setArguments({QStringLiteral("-f"), bundle});
    // The process may outlive this call, so it gets none of this program's own streams.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        qCWarning(lcRollback).noquote() << "cannot start" << m_tool;
}

QCoro::Task<void> LaunchServicesTool::unregisterBundle(QString bundle) const
{
    if (!isPresent())
        co_return;
    ProcessRequest request;
    request.program = m_tool;
    request.arguments = QStringList{QStringLiteral("-u"), std::move(bundle)};
    // A tool that hangs delays the awaiting caller by at most 60 seconds.
    request.timeout = registrationLimit;
    const ProcessResult result = co_await ProcessRunner::run(std::move(request));
    Q_UNUSED(result)
}

} // namespace quillmoss
