#include "move/MoveCenter.h"

#include "catalogs/LocalBrewScanner.h"
#include "move/MoveToolListing.h"
#include "move/MoveToolNames.h"

namespace quillmoss {

QCoro::Task<MoveFile::Tools> MoveCenter::toolInventory(RunContext context, MoveToolTimeouts timeouts)
{
    const QString searchPath = co_await context.shell->searchPath();
    MoveFile::Tools tools;
    tools.homebrew = co_await brewFormulae(context, searchPath, timeouts);
    QStringList npmArguments{QStringLiteral("ls"), QStringLiteral("-g"), QStringLiteral("--depth=0"),
                             QStringLiteral("--json")};
    // Values handed to awaited calls are named first (core/Async.h).
    QString npm = QStringLiteral("npm");
    tools.npm = co_await globalPackages(context, std::move(npm), std::move(npmArguments), searchPath, timeouts);
    QStringList pnpmArguments{QStringLiteral("list"), QStringLiteral("-g"), QStringLiteral("--depth=0"),
                              QStringLiteral("--json")};
    QString pnpm = QStringLiteral("pnpm");
    tools.pnpm = co_await globalPackages(context, std::move(pnpm), std::move(pnpmArguments), searchPath, timeouts);
    tools.uv = co_await uvTools(context, searchPath, timeouts);
    co_return tools;
}

QCoro::Task<QStringList> MoveCenter::globalPackages(RunContext context, QString tool, QStringList arguments,
                                                    QString searchPath, MoveToolTimeouts timeouts)
{
    std::optional<QString> program = co_await context.shell->locate(std::move(tool));
    if (!program)
        co_return QStringList();
    std::optional<QString> path = std::move(searchPath);
    ToolShell::Environment noOverrides;
    const std::optional<ToolShell::Output> output = co_await context.shell->run(
        std::move(*program), std::move(arguments), std::move(path), std::move(noOverrides), timeouts.listing);
    // Only what was printed counts, whatever the status: npm prints its listing also while
    // it complains about the tree.
    co_return output ? MoveToolListing::globalPackageNames(output->standardOutput) : QStringList();
}

QCoro::Task<QStringList> MoveCenter::brewFormulae(RunContext context, QString searchPath, MoveToolTimeouts timeouts)
{
    std::optional<QString> brew = LocalBrewScanner::brewPath(context.paths);
    if (!brew)
        co_return QStringList();
    QStringList arguments{QStringLiteral("leaves"), QStringLiteral("--installed-on-request")};
    std::optional<QString> path = std::move(searchPath);
    ToolShell::Environment noOverrides;
    const std::optional<ToolShell::Output> output = co_await context.shell->run(
        std::move(*brew), std::move(arguments), std::move(path), std::move(noOverrides), timeouts.listing);
    co_return output ? MoveToolListing::formulaNames(output->standardOutput) : QStringList();
}

QCoro::Task<QStringList> MoveCenter::uvTools(RunContext context, QString searchPath, MoveToolTimeouts timeouts)
{
    QString name = QStringLiteral("uv");
    std::optional<QString> uv = co_await context.shell->locate(std::move(name));
    if (!uv)
        co_return QStringList();
    QStringList arguments{QStringLiteral("tool"), QStringLiteral("list")};
    std::optional<QString> path = std::move(searchPath);
    ToolShell::Environment noOverrides;
    const std::optional<ToolShell::Output> output = co_await context.shell->run(
        std::move(*uv), std::move(arguments), std::move(path), std::move(noOverrides), timeouts.listing);
    co_return output ? MoveToolListing::uvToolNames(output->standardOutput) : QStringList();
}

QCoro::Task<QStringList> MoveCenter::homebrewTaps(RunContext context, QStringList formulae, QString searchPath,
                                                  MoveToolTimeouts timeouts)
{
    std::optional<QString> brew = LocalBrewScanner::brewPath(context.paths);
    if (!brew || !MoveToolNames::namesATap(formulae))
        co_return QStringList();
    QStringList arguments{QStringLiteral("tap")};
    std::optional<QString> path = std::move(searchPath);
    ToolShell::Environment noOverrides;
    const std::optional<ToolShell::Output> output = co_await context.shell->run(
        std::move(*brew), std::move(arguments), std::move(path), std::move(noOverrides), timeouts.listing);
    // A listing that failed names no tap: only the official ones count then.
    if (!output || output->status != 0)
        co_return QStringList();
    co_return MoveToolListing::tapNames(output->standardOutput);
}

} // namespace quillmoss
