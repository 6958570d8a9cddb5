#include "tools/ToolShell.h"

#include "core/ProcessRequest.h"
#include "core/ProcessResult.h"
#include "core/ProcessRunner.h"
#include "tools/ToolSearchPath.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <functional>

namespace quillmoss {

namespace {

std::chrono::milliseconds timeoutOf(double seconds)
{
    // NaN and negative times end at once; a time too long for a timer waits as long as one can.
    if (!(seconds > 0))
        return std::chrono::milliseconds(0);
    const double milliseconds = seconds * 1000;
    if (milliseconds >= double(INT_MAX))
        return std::chrono::milliseconds(INT_MAX);
    return std::chrono::milliseconds(std::llround(milliseconds));
}

std::optional<ToolShell::Output> outputOf(ProcessResult result)
{
    switch (result.outcome) {
    case ProcessResult::Outcome::exited:
    case ProcessResult::Outcome::crashed:
        return ToolShell::Output{
            result.outcome == ProcessResult::Outcome::exited ? result.exitCode : result.signal,
            std::move(result.standardOutput),
            std::move(result.standardError),
            result.standardOutputTruncated,
            result.standardErrorTruncated,
        };
    case ProcessResult::Outcome::failedToStart:
    case ProcessResult::Outcome::timedOut:
    case ProcessResult::Outcome::cancelled:
        break;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<ToolShell::Output>> runProcess(QString executable, QStringList arguments,
                                                         QProcessEnvironment environment, double timeout,
                                                         qsizetype streamLimit)
{
    ProcessRequest request;
    request.program = std::move(executable);
    request.arguments = std::move(arguments);
    request.environment = std::move(environment);
    request.timeout = timeoutOf(timeout);
    request.outputCap = streamLimit;
    request.outputAfterExit = ToolShell::outputAfterExit;
    ProcessResult result = co_await ProcessRunner::run(std::move(request));
    co_return outputOf(std::move(result));
}

bool isExecutableFile(const QString &path)
{
    return QFileInfo(path).isFile() && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

} // namespace

QString ToolShell::Output::combinedText() const
{
    return QString::fromUtf8(standardOutput) + u'\n' + QString::fromUtf8(standardError);
}

ToolShell::ToolShell(SystemPaths paths)
    : m_paths(std::move(paths))
{}

QCoro::Task<std::optional<ToolShell::Output>> ToolShell::run(QString executable, QStringList arguments,
                                                             std::optional<QString> searchPath, Environment environment,
                                                             double timeout, qsizetype streamLimit)
{
    // Nothing of the shell is touched after the first await: it may be gone by then.
    QProcessEnvironment childEnvironment = ProcessRunner::inheritedEnvironment();
    if (searchPath) {
        const Environment login = co_await loginEnvironment();
        for (auto entry = login.cbegin(); entry != login.cend(); ++entry)
            childEnvironment.insert(entry.key(), entry.value());
        childEnvironment.insert(QStringLiteral("PATH"), *searchPath);
    }
    for (auto entry = environment.cbegin(); entry != environment.cend(); ++entry)
        childEnvironment.insert(entry.key(), entry.value());
    std::optional<Output> output = co_await runProcess(std::move(executable), std::move(arguments),
                                                       std::move(childEnvironment), timeout, streamLimit);
    co_return output;
}

QCoro::Task<ToolShell::Environment> ToolShell::loginEnvironment()
{
    return loginEnvironmentOf(m_login, loginShell());
}

QString ToolShell::loginShell() const
{
    const QString shell = qEnvironmentVariable("SHELL");
    return shell.isEmpty() ? m_paths.resolve(QStringLiteral("/bin/zsh")) : shell;
}

QCoro::Task<ToolShell::Environment> ToolShell::loginEnvironmentOf(std::shared_ptr<Login> login, QString shell)
{
    // Copies go out: QCoro's co_return would move the kept environment away.
    if (login->kept)
        co_return Environment(*login->kept);
    std::function<QCoro::Task<Environment>()> load = [shell] { return loadLoginEnvironment(shell); };
    Environment loaded = co_await login->load.run(std::move(load));
    // A load that failed is kept as well: the shell is not asked again.
    if (!login->kept)
        login->kept = loaded;
    co_return Environment(*login->kept);
}

QCoro::Task<ToolShell::Environment> ToolShell::loadLoginEnvironment(QString shell)
{
    QStringList arguments = LoginEnvironment::shellArguments(shell);
    // The shell gets our environment as it is, and no search path of its own making.
    QProcessEnvironment environment = ProcessRunner::inheritedEnvironment();
    const std::optional<Output> output = co_await runProcess(std::move(shell), std::move(arguments),
                                                             std::move(environment), loginShellTimeout, outputLimit);
    co_return output ? LoginEnvironment::parse(output->standardOutput) : Environment();
}

QCoro::Task<QString> ToolShell::searchPath()
{
    // Read before the await, while the shell is surely there.
    const QStringList fixed = fixedToolDirectories(m_paths, qEnvironmentVariable("HOME"));
    const Environment login = co_await loginEnvironment();
    co_return toolSearchPath(login.value(QStringLiteral("PATH")), fixed);
}

QCoro::Task<std::optional<QString>> ToolShell::locate(QString name)
{
    // A name is a file name, never a path of its own.
    if (name.isEmpty() || name.contains(u'/'))
        co_return std::nullopt;
    const QString path = co_await searchPath();
    for (const QString &directory : path.split(u':', Qt::SkipEmptyParts)) {
        const QString candidate = directory + u'/' + name;
        if (isExecutableFile(candidate))
            co_return candidate;
    }
    co_return std::nullopt;
}

} // namespace quillmoss
