#include "platform/TerminalLauncher.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace quillmoss {

TerminalLauncher::TerminalLauncher(QString terminalProgram)
    : m_program(std::move(terminalProgram))
{}

TerminalLauncher TerminalLauncher::fromEnvironment()
{
    const QString configured = qEnvironmentVariable("QUILLMOSS_TOOL_TERMINAL");
    if (QDir::isAbsolutePath(configured))
        return TerminalLauncher(QDir::cleanPath(configured));
    return TerminalLauncher(QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator")));
}

std::optional<QString> TerminalLauncher::open(const QString &command) const
{
    if (!QDir::isAbsolutePath(m_program))
        return QStringLiteral("No terminal program is configured");
    QProcess process;
    process.setProgram(m_program);
    process.setArguments({QStringLiteral("-e"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), command});
    process.setStandardErrorFile(QProcess::nullDevice());
    // Detached: the terminal outlives the call and is nobody's child to reap.
    if (!process.startDetached())
        return process.errorString();
    return std::nullopt;
}

} // namespace quillmoss
