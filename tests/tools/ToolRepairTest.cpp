#include "ToolCenterHarness.h"
#include "support/LogCapture.h"
#include "support/Printers.h"
#include "tools/ToolsLog.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillmoss;
using namespace std::chrono_literals;
using test::FakeToolManagers;
using test::printedFile;
using test::ToolAnswer;
using test::ToolCenterHarness;
using test::ToolCommand;
using test::toolRow;
using test::ToolShelf;
using Outcome = HistoryEntry::Outcome;
using ManagerKind = ToolCenter::ManagerState::Kind;

namespace {

const QString brew = QStringLiteral("brew");

QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ');
}

::testing::AssertionResult repairEnds(const ToolCenterHarness &h)
{
    return test::eventually([&] { return !h.center.isRepairing() && !h.center.worker(); });
}

// The repair's closing check of Homebrew has landed.
::testing::AssertionResult homebrewChecked(const ToolCenterHarness &h, ManagerKind kind)
{
    return test::eventually([&] { return h.center.states().value(ToolManagerID::homebrew).kind == kind; });
}

// What the history holds of one repair: name, from, to and outcome.
struct Repaired {
    QString name;
    QString from;
    QString to;
    Outcome outcome;

    bool operator==(const Repaired &) const = default;
};

void PrintTo(const Repaired &repaired, std::ostream *out)
{
    *out << repaired.name.toStdString() << ' ' << repaired.from.toStdString() << " -> " << repaired.to.toStdString();
    if (const auto *failure = std::get_if<Outcome::Failed>(&repaired.outcome.value))
        *out << " failed: " << failure->reason.toStdString();
}

QList<Repaired> repairedOf(const ToolCenterHarness &h)
{
    QList<Repaired> repaired;
    for (const HistoryEntry &entry : h.history.entries()) {
        EXPECT_EQ(entry.kind, HistoryEntry::Kind::tool);
        EXPECT_EQ(entry.itemID, QStringLiteral("homebrew:") + entry.name);
        EXPECT_EQ(entry.source, QStringLiteral("Homebrew"));
        EXPECT_EQ(entry.trigger, HistoryEntry::Trigger::you);
        EXPECT_EQ(entry.date, Timestamp::fromDateTime(h.clock.now()));
        repaired.append({entry.name, entry.from, entry.to, entry.outcome});
    }
    return repaired;
}

Outcome failed(const char *reason)
{
    return {Outcome::Failed{QString::fromUtf8(reason)}};
}

const Outcome updated{Outcome::Updated{}};

} // namespace

TEST(ToolRepair, OutdatedFormulaeAreUpgradedTheOthersReinstalledEachRecordedThenTestedAndChecked)
{
    ToolCenterHarness h(test::enabledManagers({"homebrew"}));
    const test::LogCapture log;
    h.managers.breakLinkage(QStringLiteral("testball"));
    h.managers.breakLinkage(QStringLiteral("wget"));
    h.center.setBrokenTools({QStringLiteral("testball"), QStringLiteral("wget")});

    h.center.repairBroken();
    EXPECT_TRUE(h.center.isRepairing());
    EXPECT_TRUE(h.center.worker());
    ASSERT_TRUE(repairEnds(h));
    ASSERT_TRUE(homebrewChecked(h, ManagerKind::ready));

    const QList<QStringList> calls = h.managers.calls(brew);
    const QList<QStringList> repair{
        words("list --versions testball"),
        words("outdated --formula --quiet testball"),
        words("upgrade --formula testball"),
        words("list --versions testball"),
        words("list --versions wget"),
        words("outdated --formula --quiet wget"),
        words("reinstall --formula wget"),
        words("list --versions wget"),
        words("linkage --test"),
    };
    ASSERT_GE(calls.size(), repair.size() + 4);
    EXPECT_EQ(calls.mid(0, repair.size()), repair);
    EXPECT_TRUE(calls.mid(repair.size()).contains(words("outdated --formula --json=v2")));
    for (int call = 0; call < calls.size(); ++call)
        EXPECT_EQ(h.managers.environment(brew, call).value(QStringLiteral("HOMEBREW_NO_AUTO_UPDATE")),
                  QStringLiteral("1"));

    EXPECT_EQ(repairedOf(h), (QList<Repaired>{
                                 {QStringLiteral("wget"), QStringLiteral("1.25.0"), QStringLiteral("1.25.0"), updated},
                                 {QStringLiteral("testball"), QStringLiteral("0.0.1"), QStringLiteral("0.1"), updated},
                             }));
    // Nothing is left broken, which hides the notice.
    EXPECT_EQ(h.center.brokenTools(), QStringList());
    EXPECT_TRUE(log.contains(lcTools(), QtInfoMsg, u"Repairing testball"));
    EXPECT_TRUE(log.contains(lcTools(), QtInfoMsg, u"Repairing wget"));
}

TEST(ToolRepair, TheVersionsBeforeAndAfterAreTheLastListed)
{
    struct Case {
        const char *what;
        ToolAnswer answer;
        const char *version;
    };
    const Case cases[] = {
        {"two versions", {.standardOutput = printedFile("two.txt", "foo 1.2.3 1.2.4\n")}, "1.2.4"},
        {"the name alone", {.standardOutput = printedFile("name.txt", "foo\n")}, ""},
        {"nothing", {}, ""},
        {"no answer in time", {.delay = 60s}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the listing that hangs gets a short limit, so a busy machine never cuts the others.
        ToolTimeouts timeouts = ToolCenterHarness::testTimeouts;
        if (c.answer.delay > 0s)
            timeouts.brewVersions = 1;
        ToolCenterHarness h({}, timeouts);
        // The cases share the test's folders, and so its history file.
        h.history.setEntries({});
        h.managers.install(ToolShelf::formulae, QStringLiteral("foo"), QStringLiteral("1.2.4"),
                           QStringLiteral("1.2.4"));
        h.managers.answer(ToolCommand::brewFormulaVersions, c.answer);
        h.center.setBrokenTools({QStringLiteral("foo")});
        h.center.repairBroken();
        ASSERT_TRUE(repairEnds(h));
        const QString version = QString::fromUtf8(c.version);
        const QList<Repaired> expected{{QStringLiteral("foo"), version, version, updated}};
        EXPECT_EQ(repairedOf(h), expected);
    }
}

TEST(ToolRepair, AFormulaThatCannotBeRepairedIsRecordedAsFailedAndTheRestGoOn)
{
    // Only the step a case makes hang gets a short limit, so a busy machine never cuts the others.
    ToolTimeouts reinstallHangs = ToolCenterHarness::testTimeouts;
    reinstallHangs.brewUpgrade = 1;
    ToolTimeouts outdatedHangs = ToolCenterHarness::testTimeouts;
    outdatedHangs.brewOutdatedFormula = 1;
    struct Case {
        const char *what;
        std::function<void(FakeToolManagers &)> prepare;
        QString formula;
        Repaired repaired;
        ToolTimeouts timeouts = ToolCenterHarness::testTimeouts;
    };
    const Case cases[] = {
        {"the reinstall outlives its time",
         [](FakeToolManagers &m) { m.answer(ToolCommand::brewReinstallFormula, {.delay = 60s}); },
         QStringLiteral("wget"),
         {QStringLiteral("wget"), QStringLiteral("1.25.0"), QStringLiteral("1.25.0"),
          failed("Homebrew took too long fixing wget.")},
         reinstallHangs},
        {"brew fails with an error line; the version after is read all the same",
         [](FakeToolManagers &m) {
             m.answer(ToolCommand::brewUpgradeFormula,
                      {.standardError = printedFile("e.txt", "Error: testball: the download failed\n"), .exitCode = 1});
         },
         QStringLiteral("testball"),
         {QStringLiteral("testball"), QStringLiteral("0.0.1"), QStringLiteral("0.0.1"),
          failed("Error: testball: the download failed")}},
        {"no word whether it is outdated: reinstalled",
         [](FakeToolManagers &m) { m.answer(ToolCommand::brewOutdatedFormula, {.delay = 60s}); },
         QStringLiteral("testball"),
         {QStringLiteral("testball"), QStringLiteral("0.0.1"), QStringLiteral("0.0.1"), updated},
         outdatedHangs},
        {"a name brew would read as an option",
         nullptr,
         QStringLiteral("--force"),
         {QStringLiteral("--force"), QString(), QString(), failed("Homebrew couldn't update --force.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ToolCenterHarness h({}, c.timeouts);
        h.history.setEntries({});
        if (c.prepare)
            c.prepare(h.managers);
        const QString other = c.formula == u"wget" ? QStringLiteral("testball") : QStringLiteral("wget");
        h.center.setBrokenTools({c.formula, other});
        h.center.repairBroken();
        ASSERT_TRUE(repairEnds(h));
        const QList<Repaired> repaired = repairedOf(h);
        ASSERT_EQ(repaired.size(), 2);
        EXPECT_EQ(repaired.last(), c.repaired);
        for (const QStringList &call : h.managers.calls(brew))
            EXPECT_FALSE(call.contains(QStringLiteral("--force")));
    }
}

TEST(ToolRepair, WithHomebrewGoneEveryFormulaFailsTheNamesStayAndHomebrewIsChecked)
{
    ToolCenterHarness h(test::enabledManagers({"homebrew"}));
    h.managers.uninstall(brew);
    const QStringList names{QStringLiteral("testball"), QStringLiteral("wget")};
    h.center.setBrokenTools(names);
    h.center.repairBroken();
    ASSERT_TRUE(repairEnds(h));
    ASSERT_TRUE(homebrewChecked(h, ManagerKind::missing));
    const Outcome gone = failed("Homebrew isn't installed anymore.");
    EXPECT_EQ(repairedOf(h),
              (QList<Repaired>{{QStringLiteral("wget"), {}, {}, gone}, {QStringLiteral("testball"), {}, {}, gone}}));
    EXPECT_EQ(h.center.brokenTools(), names);
    EXPECT_TRUE(h.managers.calls(brew).isEmpty());
}

TEST(ToolRepair, TheLinkageTestNamesTheBrokenFormulaeWhateverItsStatus)
{
    const auto linkage = [](const ToolCenterHarness &h) {
        return test::settle(ToolCenter::findBrokenTools(h.center.runContext()));
    };
    {
        ToolCenterHarness h;
        EXPECT_EQ(linkage(h), QStringList());
        // The stand-in, like brew, exits 1 when it finds something broken.
        h.managers.breakLinkage(QStringLiteral("wget"));
        EXPECT_EQ(linkage(h), QStringList{QStringLiteral("wget")});
        h.managers.answer(
            ToolCommand::brewLinkage,
            {.standardOutput = FakeToolManagers::fixture(QStringLiteral("brew/linkage-clazy.txt")), .exitCode = 1});
        EXPECT_EQ(linkage(h), QStringList());
        h.managers.answer(
            ToolCommand::brewLinkage,
            {.standardOutput = printedFile("l.txt", "==> Checking clazy linkage\nBroken dependencies:\n"
                                                    "  /usr/local/opt/llvm@11/lib/libc++.1.dylib (llvm@11)\n"),
             .exitCode = 1});
        EXPECT_EQ(linkage(h), QStringList{QStringLiteral("clazy")});
    }
    // A short limit only where the run hangs, so a busy machine never cuts the runs above.
    ToolTimeouts timeouts = ToolCenterHarness::testTimeouts;
    timeouts.brewLinkage = 1;
    ToolCenterHarness h({}, timeouts);
    h.managers.answer(ToolCommand::brewLinkage, {.delay = 60s});
    EXPECT_EQ(linkage(h), std::nullopt);
    h.managers.uninstall(brew);
    EXPECT_EQ(linkage(h), std::nullopt);
}

TEST(ToolRepair, ARepairAndAnUpdateRunNeverOverlap)
{
    ToolCenterHarness h;
    const ToolUpdate cat = toolRow(ToolManagerID::npm, "cat", "1.0.0", "1.0.1");

    // Nothing broken: nothing to repair.
    h.center.repairBroken();
    EXPECT_FALSE(h.center.isRepairing());
    EXPECT_FALSE(h.center.worker());

    // An update run holds the worker.
    h.managers.slowDown(ToolCommand::npmInstall, 1s);
    h.center.setBrokenTools({QStringLiteral("wget")});
    h.center.enqueue({cat});
    const TaskHandle updates = h.center.worker();
    h.center.repairBroken();
    EXPECT_FALSE(h.center.isRepairing());
    EXPECT_EQ(h.center.worker(), updates);
    ASSERT_TRUE(test::eventually([&] { return !h.center.worker(); }));

    // A repair holds it: updates are ignored, and so is a second repair.
    h.managers.slowDown(ToolCommand::brewReinstallFormula, 1s);
    h.center.setRowStates({});
    h.center.setSelection({cat.id()});
    h.center.repairBroken();
    const TaskHandle repair = h.center.worker();
    ASSERT_TRUE(repair);
    h.center.repairBroken();
    EXPECT_EQ(h.center.worker(), repair);
    h.center.enqueue({cat});
    EXPECT_TRUE(h.center.queue().isEmpty());
    EXPECT_TRUE(h.center.rowStates().isEmpty());
    EXPECT_EQ(h.center.selection(), ToolCenter::Selection{cat.id()});
    EXPECT_EQ(h.center.runTotal(), 1);
    ASSERT_TRUE(repairEnds(h));
    EXPECT_EQ(h.managers.calls(QStringLiteral("npm")).size(), 2);
}
