/*
 * Finds the Homebrew formulae whose linkage is broken and repairs them one after another by an
 * upgrade or a reinstall. repairBroken starts a worker on runRepair, which calls repairFormula for
 * each name, records each result in the history, tests the linkage again and has Homebrew checked
 * afresh. The worker field is shared with the update queue: a repair does not start while it is
 * taken, and enqueue turns rows away while m_isRepairing is set. The brew steps take paths, shell
 * and time limits from the RunContext they are handed, not from the center's fields.
 */
#include "catalogs/LocalBrewScanner.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Timestamp.h"
#include "history/HistoryStore.h"
#include "tools/BrewLinkage.h"
#include "tools/BrewVersionListing.h"
#include "tools/ToolCenter.h"
#include "tools/ToolFailureText.h"
#include "tools/ToolsLog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

namespace quillmoss {

namespace {

using Output = ToolShell::Output;
using Outcome = HistoryEntry::Outcome;

Outcome failed(QString reason)
{
    return {Outcome::Failed{std::move(reason)}};
}

} // namespace

// nullopt means the test gave no answer, because brew is missing or its run brought no output; the
// callers then keep the list they have. A list, even an empty one, replaces it.
QCoro::Task<std::optional<QStringList>> ToolCenter::findBrokenTools(RunContext context)
{
    const std::optional<QString> brew = LocalBrewScanner::brewPath(context.paths);
    if (!brew)
        co_return std::nullopt;
    QString searchPath = co_await context.shell->searchPath();
    QString program = *brew;
    QStringList arguments{QStringLiteral("linkage"), QStringLiteral("--test")};
    const std::optional<Output> output = co_await runBrew(context, std::move(program), std::move(arguments),
                                                          std::move(searchPath), context.timeouts.brewLinkage);
    if (!output)
        co_return std::nullopt;
    // The test fails when it finds something broken; what it printed names the formulae.
    auto read = [standardOutput = output->standardOutput] {
        return brokenLinkageFormulae(QString::fromUtf8(standardOutput));
    };
    QStringList broken = co_await runOffMain(std::move(read));
    co_return broken;
}

void ToolCenter::repairBroken()
{
    if (m_brokenTools.isEmpty() || m_isRepairing || m_worker)
        return;
    // Set before the worker starts, because the body runs only after a turn of the event loop and
    // rows must be refused from now on.
    setIsRepairing(true);
    // The names as they are now: a test answering meanwhile does not change this repair.
    startWorker([names = m_brokenTools](ToolCenter &center) { return center.runRepair(names); });
}

QCoro::Task<void> ToolCenter::runRepair(QStringList names)
{
    const QPointer<ToolCenter> self(this);
    const RunContext context = runContext();
    for (const QString &name : std::as_const(names)) {
        qCInfo(lcTools).noquote() << QStringLiteral("Repairing %1").arg(name);
        // Each call consumes a context of its own, so the original stays whole for the next name
        // and for the linkage test.
        RunContext runs = context;
        QString formula = name;
        const RepairResult result = co_await repairFormula(std::move(runs), std::move(formula));
        // The clock and the history are reached through the center, so a repair that ends after it
        // has gone is not recorded.
        if (!self)
            co_return;

        HistoryEntry entry;
        entry.id = QUuid::createUuid();
        entry.date = Timestamp::fromDateTime(m_clock.now());
        entry.kind = HistoryEntry::Kind::tool;
        // The formula row's id, so the repair shows among the tool's updates.
        entry.itemID = ToolUpdate{.manager = ToolManagerID::homebrew, .name = name}.id();
        entry.name = name;
        entry.from = result.from;
        entry.to = result.to;
        entry.source = displayName(ToolManagerID::homebrew);
        entry.trigger = HistoryEntry::Trigger::you;
        entry.outcome = result.outcome;
        m_history.record(std::move(entry));
    }

    // Tested once after the last name, also when repairs failed, so the list follows what brew
    // finds now and not what the repairs reported.
    RunContext runs = context;
    const std::optional<QStringList> broken = co_await findBrokenTools(std::move(runs));
    if (!self)
        co_return;
    if (broken)
        setBrokenTools(*broken);
    // Both guards are released before the check is awaited, so updates can be queued while
    // Homebrew is listed again.
    setIsRepairing(false);
    setWorker({});
    // The formulae's versions changed: the Tools page lists them afresh.
    co_await check(ToolManagerID::homebrew);
}

// Returns the versions before and after together with the outcome. Both versions are empty when
// the name is refused or brew is gone, since nothing was run by then.
QCoro::Task<ToolCenter::RepairResult> ToolCenter::repairFormula(RunContext context, QString name)
{
    // brew would read such a name as an option of its own.
    if (name.startsWith(u'-'))
        co_return RepairResult{{}, {}, failed(failureText(QStringView(), ToolManagerID::homebrew, name))};
    const std::optional<QString> brew = LocalBrewScanner::brewPath(context.paths);
    if (!brew)
        co_return RepairResult{
            {}, {}, failed(QCoreApplication::translate("Quillmoss", "Homebrew isn't installed anymore."))};
    QString searchPath = co_await context.shell->searchPath();

    // Each brew call consumes its program, path and name, so these copies are filled again before
    // the next one.
    QString program = *brew;
    QString path = searchPath;
    QString formula = name;
    const QString before =
        co_await installedFormulaVersion(context, std::move(program), std::move(path), std::move(formula));

    // An outdated formula is upgraded, which also relinks it; one that is current can only be
    // reinstalled. No answer counts as current.
    program = *brew;
    path = searchPath;
    QStringList question{QStringLiteral("outdated"), QStringLiteral("--formula"), QStringLiteral("--quiet"), name};
    const std::optional<Output> outdated = co_await runBrew(context, std::move(program), std::move(question),
                                                            std::move(path), context.timeouts.brewOutdatedFormula);
    // Only the printed text counts, not the status. "pkgconf" and a newline lead to an upgrade; a
    // lone newline or no output at all leads to a reinstall.
    const bool isOutdated = outdated && !QString::fromUtf8(outdated->standardOutput).trimmed().isEmpty();

    program = *brew;
    path = searchPath;
    QStringList repair{isOutdated ? QStringLiteral("upgrade") : QStringLiteral("reinstall"),
                       QStringLiteral("--formula"), name};
    const std::optional<Output> output =
        co_await runBrew(context, std::move(program), std::move(repair), std::move(path), context.timeouts.brewUpgrade);
    if (!output)
        co_return RepairResult{
            // With no answer from the repair the version is not read again, so the one from before
            // stands on both sides.
            before, before,
            failed(QCoreApplication::translate("Quillmoss", "Homebrew took too long fixing %1.").arg(name))};

    program = *brew;
    formula = name;
    // Read before the status is judged, so a failed repair also records the version it left
    // installed.
    const QString after =
        co_await installedFormulaVersion(context, std::move(program), std::move(searchPath), std::move(formula));
    if (output->status != 0)
        co_return RepairResult{before, after,
                               failed(failureText(output->combinedText(), ToolManagerID::homebrew, name))};
    co_return RepairResult{before, after, {Outcome::Updated{}}};
}

// Gives an empty string when brew brings no output. The status is not looked at, so a failed
// listing is still handed to lastListedVersion.
QCoro::Task<QString> ToolCenter::installedFormulaVersion(RunContext context, QString brew, QString searchPath,
                                                         QString name)
{
    QStringList arguments{QStringLiteral("list"), QStringLiteral("--versions"), name};
    const std::optional<Output> output = co_await runBrew(context, std::move(brew), std::move(arguments),
                                                          std::move(searchPath), context.timeouts.brewVersions);
    if (!output)
        co_return QString();
    co_return lastListedVersion(QString::fromUtf8(output->standardOutput));
}

} // namespace quillmoss
