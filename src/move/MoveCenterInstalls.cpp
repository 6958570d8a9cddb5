/*
 * Installs the command line tools a move brings along, through Homebrew, npm, pnpm and uv in that
 * order, and answers with one bool. Names are first filtered by installable; those for brew, npm
 * and pnpm are then cut into batches, and each command goes through runInstall. A refused name or
 * a failed command turns the answer false but stops nothing that follows. A manager that is not
 * found on this Mac is passed over and does not count as a failure by itself.
 */
#include "move/MoveCenter.h"

#include "catalogs/LocalBrewScanner.h"
#include "move/MoveToolNames.h"

namespace quillmoss {

namespace {

// The three variables keep brew from updating itself, upgrading what is installed, or
// checking dependents in the middle of a move.
ToolShell::Environment brewInstallEnvironment()
{
    return {{QStringLiteral("HOMEBREW_NO_AUTO_UPDATE"), QStringLiteral("1")},
            {QStringLiteral("HOMEBREW_NO_INSTALL_UPGRADE"), QStringLiteral("1")},
            {QStringLiteral("HOMEBREW_NO_INSTALLED_DEPENDENTS_CHECK"), QStringLiteral("1")}};
}

// The names the manager may be handed; `complete` turns false when one is left out.
QStringList installable(ToolManagerID manager, const QStringList &names, bool &complete, const QStringList &taps = {})
{
    // `complete` is only ever lowered here, so the caller must set it to true beforehand. Of three
    // names with one refused, two are returned and `complete` is false.
    QStringList passed;
    for (const QString &name : names) {
        if (MoveToolNames::isInstallable(manager, name, taps))
            passed.append(name);
        else
            complete = false;
    }
    return passed;
}

// Each batch is one command line: a few hundred names of at most a couple of hundred
// characters stay far below what the system takes as a command's arguments.
constexpr qsizetype namesPerCommand = 200;

// 450 names give batches of 200, 200 and 50, as mid stops at the end of the list. An empty list
// gives no batch, and so no command.
QList<QStringList> batchesOf(const QStringList &names)
{
    QList<QStringList> batches;
    for (qsizetype start = 0; start < names.size(); start += namesPerCommand)
        batches.append(names.mid(start, namesPerCommand));
    return batches;
}

} // namespace

// Parameters are taken by value throughout, because a coroutine can outlive the arguments its
// caller passed.
QCoro::Task<bool> MoveCenter::installTools(RunContext context, QStringList homebrew, QStringList npm, QStringList pnpm,
                                           QStringList uv, MoveToolTimeouts timeouts)
{
    const QString searchPath = co_await context.shell->searchPath();
    bool ok = true;
    // Asked now rather than trusted from the check: the Mac's taps are what brew will use.
    QStringList named = homebrew;
    // The name check below needs the taps, so they have to be known before installable runs.
    const QStringList taps = co_await homebrewTaps(context, std::move(named), searchPath, timeouts);
    const QStringList formulae = installable(ToolManagerID::homebrew, homebrew, ok, taps);
    // With no formula left, or no brew found, nothing runs and ok keeps what the name check made
    // of it.
    if (!formulae.isEmpty()) {
        if (std::optional<QString> brew = LocalBrewScanner::brewPath(context.paths)) {
            for (const QStringList &batch : batchesOf(formulae)) {
                // Arguments, executable and environment are moved into the call, so they are built
                // anew for each batch while *brew stays whole for the next.
                QStringList arguments = QStringList{QStringLiteral("install"), QStringLiteral("--formula")} + batch;
                QString executable = *brew;
                ToolShell::Environment environment = brewInstallEnvironment();
                const bool installed = co_await runInstall(context, std::move(executable), std::move(arguments),
                                                           searchPath, std::move(environment), timeouts.brewInstall);
                // Once false, ok stays false. The command was awaited on its own above, so an
                // earlier failure does not keep a later batch from running.
                ok = installed && ok;
            }
        }
    }
    // Each manager is awaited into its own bool before the results are joined: with the co_await
    // inside the && chain, one failure would skip the managers after it.
    const bool npmOk = co_await installPackages(context, ToolManagerID::npm, std::move(npm), searchPath, timeouts);
    const bool pnpmOk = co_await installPackages(context, ToolManagerID::pnpm, std::move(pnpm), searchPath, timeouts);
    const bool uvOk = co_await installUvTools(context, std::move(uv), searchPath, timeouts);
    co_return ok &&npmOk &&pnpmOk &&uvOk;
}

// Serves npm and pnpm, whose commands differ in the verb: `install -g a b` for npm, `add -g a b`
// for pnpm.
QCoro::Task<bool> MoveCenter::installPackages(RunContext context, ToolManagerID manager, QStringList names,
                                              QString searchPath, MoveToolTimeouts timeouts)
{
    bool ok = true;
    const QStringList packages = installable(manager, names, ok);
    // ok is true here when there were no names to begin with, and false when all of them were
    // refused.
    if (packages.isEmpty())
        co_return ok;
    const bool npm = manager == ToolManagerID::npm;
    QString tool = rawValue(manager);
    std::optional<QString> program = co_await context.shell->locate(std::move(tool));
    if (!program)
        co_return ok;
    for (const QStringList &batch : batchesOf(packages)) {
        QStringList arguments =
            QStringList{npm ? QStringLiteral("install") : QStringLiteral("add"), QStringLiteral("-g")} + batch;
        QString executable = *program;
        ToolShell::Environment noOverrides;
        const bool installed = co_await runInstall(context, std::move(executable), std::move(arguments), searchPath,
                                                   std::move(noOverrides), timeouts.packageInstall);
        ok = installed && ok;
    }
    co_return ok;
}

// Follows installPackages but without batches, so the timeout applies to a single tool: five tools
// may take up to five times timeouts.uvInstall.
QCoro::Task<bool> MoveCenter::installUvTools(RunContext context, QStringList names, QString searchPath,
                                             MoveToolTimeouts timeouts)
{
    bool ok = true;
    const QStringList tools = installable(ToolManagerID::uv, names, ok);
    if (tools.isEmpty())
        co_return ok;
    QString name = QStringLiteral("uv");
    std::optional<QString> uv = co_await context.shell->locate(std::move(name));
    if (!uv)
        co_return ok;
    // One tool a command, each tried whatever became of the one before.
    for (const QString &tool : tools) {
        QStringList arguments{QStringLiteral("tool"), QStringLiteral("install"), tool};
        QString executable = *uv;
        ToolShell::Environment noOverrides;
        const bool installed = co_await runInstall(context, std::move(executable), std::move(arguments), searchPath,
                                                   std::move(noOverrides), timeouts.uvInstall);
        ok = installed && ok;
    }
    co_return ok;
}

// True only when the shell gave an output and its status is 0; getting no output at all counts the
// same as a nonzero status.
QCoro::Task<bool> MoveCenter::runInstall(RunContext context, QString executable, QStringList arguments,
                                         QString searchPath, ToolShell::Environment environment, double timeout)
{
    std::optional<QString> path = std::move(searchPath);
    const std::optional<ToolShell::Output> output = co_await context.shell->run(
        std::move(executable), std::move(arguments), std::move(path), std::move(environment), timeout);
    co_return output && output->status == 0;
}

} // namespace quillmoss
