#include "catalogs/LocalBrewScanner.h"
#include "core/Async.h"
#include "tools/BrewCaskParser.h"
#include "tools/BrewFormulaParser.h"
#include "tools/OutdatedRows.h"
#include "tools/ToolCenter.h"
#include "tools/ToolsLog.h"

#include <QCoreApplication>
#include <QPointer>

#include <array>
#include <memory>

namespace quillmoss {

namespace {

using Output = ToolShell::Output;
using RunTask = QCoro::Task<std::optional<Output>>;
using CheckResult = ToolCenter::CheckResult;

enum class BrewRun { outdatedFormulae, installedFormulae, outdatedCasks, installedCasks };
constexpr std::array brewRuns{BrewRun::outdatedFormulae, BrewRun::installedFormulae, BrewRun::outdatedCasks,
                              BrewRun::installedCasks};

QStringList argumentsOf(BrewRun run)
{
    switch (run) {
    case BrewRun::outdatedFormulae:
        return {QStringLiteral("outdated"), QStringLiteral("--formula"), QStringLiteral("--json=v2")};
    case BrewRun::installedFormulae:
        return {QStringLiteral("info"), QStringLiteral("--json=v2"), QStringLiteral("--installed")};
    case BrewRun::outdatedCasks:
        return {QStringLiteral("outdated"), QStringLiteral("--cask"), QStringLiteral("--greedy"),
                QStringLiteral("--json=v2")};
    case BrewRun::installedCasks:
        break;
    }
    return {QStringLiteral("info"), QStringLiteral("--cask"), QStringLiteral("--installed"),
            QStringLiteral("--json=v2")};
}

qsizetype streamLimitOf(BrewRun run)
{
    const bool installed = run == BrewRun::installedFormulae || run == BrewRun::installedCasks;
    return installed ? ToolCenter::installedListingLimit : ToolShell::outputLimit;
}

// The four runs of one check, started together. Each is awaited once, where its answer is
// read; the ones the reading did not need are awaited before the lister answers, so no brew
// of this check is still running when its answer lands.
struct BrewRuns {
    std::array<RunTask, brewRuns.size()> tasks;
    std::array<bool, brewRuns.size()> awaited{};

    RunTask &take(BrewRun run)
    {
        const auto index = static_cast<std::size_t>(run);
        awaited[index] = true;
        return tasks[index];
    }
};

QCoro::Task<void> awaitTheRest(std::shared_ptr<BrewRuns> runs)
{
    for (const BrewRun run : brewRuns) {
        if (!runs->awaited[static_cast<std::size_t>(run)])
            co_await runs->take(run);
    }
}

bool succeeded(const std::optional<Output> &output)
{
    return output && output->status == 0;
}

// The rows of the outdated command-line casks; none, with an error in the log, when either
// cask run fails: casks are a bonus to the formulae, not a reason to fail the check.
QCoro::Task<QList<ToolUpdate>> caskRows(std::shared_ptr<BrewRuns> runs, int year)
{
    const std::optional<Output> outdated = co_await runs->take(BrewRun::outdatedCasks);
    std::optional<QList<BrewCaskParser::Outdated>> casks;
    if (succeeded(outdated)) {
        auto parse = [standardOutput = outdated->standardOutput] {
            return BrewCaskParser::parseOutdated(standardOutput);
        };
        casks = co_await runOffMain(std::move(parse));
    }
    if (casks) {
        const std::optional<Output> installed = co_await runs->take(BrewRun::installedCasks);
        // A cut listing would leave command-line casks out without a word.
        if (succeeded(installed) && !installed->standardOutputTruncated) {
            auto build = [standardOutput = installed->standardOutput, outdatedCasks = *casks, year] {
                return caskUpdates(outdatedCasks, BrewCaskParser::parseInfo(standardOutput), year);
            };
            QList<ToolUpdate> rows = co_await runOffMain(std::move(build));
            co_return rows;
        }
    }
    qCCritical(lcTools) << "Homebrew couldn't list command-line casks; showing formulae only";
    co_return QList<ToolUpdate>();
}

// Stops at the first resumption after the center has gone; the runs are awaited by the caller.
QCoro::Task<CheckResult> readListing(QPointer<ToolCenter> center, std::shared_ptr<BrewRuns> runs, int year)
{
    const std::optional<Output> outdated = co_await runs->take(BrewRun::outdatedFormulae);
    std::optional<QList<BrewFormulaParser::Outdated>> formulae;
    if (succeeded(outdated)) {
        auto parse = [standardOutput = outdated->standardOutput] {
            return BrewFormulaParser::parseOutdated(standardOutput);
        };
        formulae = co_await runOffMain(std::move(parse));
    }
    if (!center)
        co_return CheckResult::notInstalled();
    if (!formulae)
        co_return CheckResult::failed(
            QCoreApplication::translate("Quillmoss", "Homebrew couldn't list outdated formulae."));
    center->advanceCheck(ToolManagerID::homebrew);

    const std::optional<Output> installed = co_await runs->take(BrewRun::installedFormulae);
    if (!center)
        co_return CheckResult::notInstalled();
    // A cut listing would read as no facts at all: every dependency and service would lose
    // its tag and be ticked for update.
    if (!succeeded(installed) || installed->standardOutputTruncated)
        co_return CheckResult::failed(
            QCoreApplication::translate("Quillmoss", "Homebrew couldn't list your installed formulae."));
    center->advanceCheck(ToolManagerID::homebrew);
    auto parseFacts = [standardOutput = installed->standardOutput] {
        return BrewFormulaParser::parseInfo(standardOutput);
    };
    const QHash<QString, BrewFormulaParser::Info> facts = co_await runOffMain(std::move(parseFacts));
    if (!center)
        co_return CheckResult::notInstalled();
    center->advanceCheck(ToolManagerID::homebrew);

    const QList<ToolUpdate> casks = co_await caskRows(runs, year);
    if (!center)
        co_return CheckResult::notInstalled();
    center->advanceCheck(ToolManagerID::homebrew);

    auto build = [outdatedFormulae = *formulae, facts, casks, year] {
        return homebrewUpdates(outdatedFormulae, facts, casks, year);
    };
    QList<ToolUpdate> rows = co_await runOffMain(std::move(build));
    co_return CheckResult::found(std::move(rows));
}

} // namespace

QCoro::Task<ToolCenter::CheckResult> ToolCenter::listHomebrew()
{
    // brew is where Homebrew installs it or nowhere: a brew elsewhere on the search path is
    // not the Homebrew these checks speak for.
    const std::optional<QString> brew = LocalBrewScanner::brewPath(m_paths);
    if (!brew)
        co_return CheckResult::notInstalled();
    const QPointer<ToolCenter> self(this);
    const QString searchPath = co_await m_shell.searchPath();
    if (!self)
        co_return CheckResult::notInstalled();

    auto runs = std::make_shared<BrewRuns>();
    for (const BrewRun run : brewRuns)
        runs->tasks[static_cast<std::size_t>(run)] =
            runBrew(runContext(), *brew, argumentsOf(run), searchPath, m_timeouts.homebrew, streamLimitOf(run));
    QPointer<ToolCenter> center(this);
    CheckResult answer = co_await readListing(std::move(center), runs, currentYear());
    co_await awaitTheRest(runs);
    co_return answer;
}

QCoro::Task<std::optional<ToolShell::Output>> ToolCenter::runBrew(RunContext context, QString brew,
                                                                  QStringList arguments, QString searchPath,
                                                                  double timeout, qsizetype streamLimit)
{
    ToolShell::Environment environment = brewEnvironment();
    std::optional<QString> path = std::move(searchPath);
    std::optional<Output> output = co_await context.shell->run(std::move(brew), std::move(arguments), std::move(path),
                                                               std::move(environment), timeout, streamLimit);
    co_return output;
}

} // namespace quillmoss
