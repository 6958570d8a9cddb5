/*
 * Asks npm, pnpm and uv which global tools are outdated and turns each answer into a CheckResult:
 * not installed, failed with a text, or the rows found. The listers share one order of steps:
 * locate the program, fetch the search path, run the listing with a time limit, then parse what it
 * printed through runOffMain. The center can be destroyed while a lister is suspended, so a
 * QPointer is tested after an await before a member is used again. A check that succeeds calls
 * advanceCheck twice, once before the listing runs and once after it.
 */
#include "core/Async.h"
#include "tools/GlobalPackageParser.h"
#include "tools/OutdatedRows.h"
#include "tools/ToolCenter.h"
#include "tools/ToolFailureText.h"

#include <QCoreApplication>
#include <QPointer>

namespace quillmoss {

QCoro::Task<ToolCenter::CheckResult> ToolCenter::listNpm()
{
    return listGlobalPackages(ToolManagerID::npm);
}

QCoro::Task<ToolCenter::CheckResult> ToolCenter::listPnpm()
{
    return listGlobalPackages(ToolManagerID::pnpm);
}

QCoro::Task<ToolCenter::CheckResult> ToolCenter::listGlobalPackages(ToolManagerID manager)
{
    // Whatever is not npm gets pnpm's arguments, time limit and texts below, so only these two
    // managers belong here.
    const bool npm = manager == ToolManagerID::npm;
    // Values handed to awaited calls are named first (core/Async.h).
    QString name = rawValue(manager);
    // A center that goes while its lister waits for a tool hears nothing more: the lister
    // stops at the next resumption, and what it answers then goes nowhere.
    const QPointer<ToolCenter> self(this);
    const std::optional<QString> program = co_await m_shell.locate(std::move(name));
    // A program that can't be located is an ordinary answer, kept apart from the failures below.
    if (!self || !program)
        co_return CheckResult::notInstalled();
    std::optional<QString> searchPath = co_await m_shell.searchPath();
    if (!self)
        co_return CheckResult::notInstalled();
    advanceCheck(manager);

    QStringList arguments =
        npm ? QStringList{QStringLiteral("outdated"), QStringLiteral("-g"), QStringLiteral("--json")}
            : QStringList{QStringLiteral("outdated"), QStringLiteral("-g"), QStringLiteral("--format"),
                          QStringLiteral("json")};
    // program is const, so a copy is made that can be moved into the call.
    QString executable = *program;
    ToolShell::Environment noOverrides;
    const double timeout = npm ? m_timeouts.npm : m_timeouts.pnpm;
    const std::optional<ToolShell::Output> output = co_await m_shell.run(
        std::move(executable), std::move(arguments), std::move(searchPath), std::move(noOverrides), timeout);
    if (!self)
        co_return CheckResult::notInstalled();
    if (!output)
        co_return CheckResult::failed(npm ? QCoreApplication::translate("Quillmoss", "npm didn't answer in time.")
                                          : QCoreApplication::translate("Quillmoss", "pnpm didn't answer in time."));

    // What the program printed counts whatever its status: npm exits 1 when anything is
    // outdated. Only a blank listing with a failed status is a failure.
    auto read = [standardOutput = output->standardOutput, status = output->status, manager,
                 year = currentYear()]() -> std::optional<QList<ToolUpdate>> {
        // Status 1 with JSON printed goes on to the parser, and so does status 0 with nothing
        // printed. Status 1 with only a newline trims to nothing and gives nullopt.
        if (QString::fromUtf8(standardOutput).trimmed().isEmpty() && status != 0)
            return std::nullopt;
        return globalPackageUpdates(standardOutput, manager, year);
    };
    std::optional<QList<ToolUpdate>> rows = co_await runOffMain(std::move(read));
    if (!self)
        co_return CheckResult::notInstalled();
    if (rows) {
        advanceCheck(manager);
        co_return CheckResult::found(std::move(*rows));
    }
    // A blank listing with a failed status ends here. Its standard output says nothing, so the
    // text is built from the combined output.
    co_return CheckResult::failed(
        failureText(output->combinedText(), manager, QCoreApplication::translate("Quillmoss", "global packages")));
}

QCoro::Task<ToolCenter::CheckResult> ToolCenter::listUv()
{
    QString name = QStringLiteral("uv");
    // Stops at the first resumption after the center has gone, as listGlobalPackages does.
    const QPointer<ToolCenter> self(this);
    const std::optional<QString> program = co_await m_shell.locate(std::move(name));
    if (!self || !program)
        co_return CheckResult::notInstalled();
    std::optional<QString> searchPath = co_await m_shell.searchPath();
    if (!self)
        co_return CheckResult::notInstalled();
    advanceCheck(ToolManagerID::uv);

    QStringList arguments{QStringLiteral("tool"), QStringLiteral("list"), QStringLiteral("--outdated"),
                          QStringLiteral("--show-version-specifiers")};
    QString executable = *program;
    ToolShell::Environment noOverrides;
    const std::optional<ToolShell::Output> output = co_await m_shell.run(
        std::move(executable), std::move(arguments), std::move(searchPath), std::move(noOverrides), m_timeouts.uv);
    if (!self)
        co_return CheckResult::notInstalled();
    if (!output)
        co_return CheckResult::failed(QCoreApplication::translate("Quillmoss", "uv didn't answer in time."));
    // Unlike npm's, a failed status from uv is a failure whatever was printed.
    if (output->status != 0)
        co_return CheckResult::failed(
            failureText(output->combinedText(), ToolManagerID::uv, QCoreApplication::translate("Quillmoss", "tools")));
    advanceCheck(ToolManagerID::uv);

    // The year is read here, before the hand-over, and the lambda carries copies, so it touches
    // nothing of the center while it runs elsewhere.
    auto read = [standardOutput = output->standardOutput, year = currentYear()] {
        return uvToolUpdates(QString::fromUtf8(standardOutput), year);
    };
    // No member is used after this await, so self needs no further test.
    QList<ToolUpdate> rows = co_await runOffMain(std::move(read));
    co_return CheckResult::found(std::move(rows));
}

} // namespace quillmoss
