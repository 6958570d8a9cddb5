#include "ToolCenterHarness.h"
#include "core/TaskHandle.h"
#include "support/LogCapture.h"
#include "support/Printers.h"
#include "tools/ToolFailureText.h"
#include "tools/ToolsLog.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;
using namespace std::chrono_literals;
using test::caskRow;
using test::FakeToolManagers;
using test::ToolCenterHarness;
using test::ToolCommand;
using test::toolRow;
using RowState = ToolCenter::RowState;
using Kind = ToolCenter::RowState::Kind;
using Outcome = HistoryEntry::Outcome;

namespace {

const ToolUpdate cat = toolRow(ToolManagerID::npm, "cat", "1.0.0", "1.0.1");
const ToolUpdate chai = toolRow(ToolManagerID::npm, "chai", "1.0.0", "1.0.1");
const ToolUpdate dog = toolRow(ToolManagerID::npm, "dog", "1.0.1", "2.0.0");
const ToolUpdate testball = toolRow(ToolManagerID::homebrew, "testball", "0.0.1", "0.1");
const ToolUpdate caffeine = caskRow("local-caffeine", "local-caffeine", false, "1.2.2", "1.2.3");
const QString brew = QStringLiteral("brew");

Kind kindOf(const ToolCenterHarness &h, const ToolUpdate &row)
{
    return h.center.rowStates().value(row.id()).kind;
}

::testing::AssertionResult runEnds(const ToolCenterHarness &h)
{
    return test::eventually([&] { return !h.center.worker(); });
}

// Delivers what the center's tasks posted.
void drainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

int linkageTests(const ToolCenterHarness &h)
{
    return int(h.managers.calls(brew).count(QStringList{QStringLiteral("linkage"), QStringLiteral("--test")}));
}

// Counts every change of the queue's fields.
struct Changes {
    explicit Changes(ToolCenter &center)
    {
        for (auto signal : {&ToolCenter::queueChanged, &ToolCenter::rowStatesChanged, &ToolCenter::selectionChanged,
                            &ToolCenter::runTotalChanged, &ToolCenter::runDoneChanged, &ToolCenter::workerChanged})
            QObject::connect(&center, signal, [this] { ++count; });
    }
    int count = 0;
};

} // namespace

TEST(ToolQueue, OnlyRowsThatAreNotWaitingOrDoneAreQueued)
{
    ToolCenterHarness h;
    h.center.setRowStates({{cat.id(), {Kind::queued}}, {chai.id(), {Kind::updating}}, {dog.id(), {Kind::updated}}});
    h.center.setSelection({cat.id(), chai.id(), dog.id(), testball.id()});
    Changes changes(h.center);
    h.center.enqueue({cat, chai, dog});
    EXPECT_EQ(changes.count, 0);
    EXPECT_FALSE(h.center.worker());

    // A failed row is tried again; its text gives way to "queued".
    h.center.setRowStates({{cat.id(), {Kind::queued}}, {testball.id(), RowState::failed(QStringLiteral("Nope."))}});
    h.center.enqueue({cat, testball});
    EXPECT_EQ(h.center.queue(), QList<ToolUpdate>{testball});
    EXPECT_EQ(kindOf(h, testball), Kind::queued);
    EXPECT_EQ(h.center.selection(), (ToolCenter::Selection{cat.id(), chai.id(), dog.id()}));
    EXPECT_EQ(h.center.runTotal(), 1);
    EXPECT_TRUE(h.center.worker());
    ASSERT_TRUE(runEnds(h));
    EXPECT_EQ(kindOf(h, testball), Kind::updated);
}

TEST(ToolQueue, RowsHandedInDuringARunJoinItAndOnlyWaitingRowsCanBeTakenOut)
{
    ToolCenterHarness h;
    // The first update takes a while, so the others wait behind it.
    h.managers.slowDown(ToolCommand::npmInstall, 1s);
    h.center.enqueue({cat, chai});
    EXPECT_EQ(h.center.queue(), (QList<ToolUpdate>{cat, chai}));
    EXPECT_EQ(h.center.runTotal(), 2);
    h.center.cancelQueued(chai.id());
    EXPECT_EQ(h.center.queue(), QList<ToolUpdate>{cat});
    EXPECT_FALSE(h.center.rowStates().contains(chai.id()));
    EXPECT_EQ(h.center.runTotal(), 1);

    ASSERT_TRUE(test::eventually([&] { return kindOf(h, cat) == Kind::updating; }));
    h.center.cancelQueued(cat.id());
    EXPECT_EQ(kindOf(h, cat), Kind::updating);
    EXPECT_EQ(h.center.runTotal(), 1);

    const TaskHandle worker = h.center.worker();
    h.center.enqueue({dog, chai});
    EXPECT_EQ(h.center.queue(), (QList<ToolUpdate>{dog, chai}));
    EXPECT_EQ(h.center.runTotal(), 3);
    EXPECT_EQ(h.center.runDone(), 0);
    EXPECT_EQ(h.center.worker(), worker);
    ASSERT_TRUE(runEnds(h));
    for (const ToolUpdate &row : {cat, dog, chai})
        EXPECT_EQ(kindOf(h, row), Kind::updated) << row.name.toStdString();
    EXPECT_EQ(h.center.runDone(), 3);
    EXPECT_EQ(h.center.runTotal(), 3);

    // A cancel never counts the run below what it has done.
    h.center.setRowStates({{cat.id(), {Kind::queued}}});
    h.center.cancelQueued(cat.id());
    EXPECT_EQ(h.center.runTotal(), 3);

    // The next run counts only its own rows.
    h.center.enqueue({toolRow(ToolManagerID::uv, "black", "24.2.0", "24.3.0")});
    EXPECT_EQ(h.center.runTotal(), 1);
    EXPECT_EQ(h.center.runDone(), 0);
    ASSERT_TRUE(runEnds(h));
}

TEST(ToolQueue, ARunUpdatesOneToolAtATimeRecordsEachAndTestsLinkageOnceAfterFormulae)
{
    ToolCenterHarness h;
    const test::LogCapture log;
    const QString eacces = FakeToolManagers::fixture(QStringLiteral("npm/eacces-npm-10.2.txt"));
    h.managers.answer(ToolCommand::npmInstall, {.standardError = eacces, .exitCode = 1});
    // Slow enough that tools run side by side would show it.
    h.managers.slowDown(ToolCommand::brewUpgradeFormula, 300ms);
    h.managers.slowDown(ToolCommand::brewUpgradeCask, 300ms);
    h.center.setUpdates({{ToolManagerID::homebrew, {testball, caffeine}}, {ToolManagerID::npm, {cat, dog}}});
    h.center.setBrokenTools({QStringLiteral("left-over")});

    h.center.enqueue({testball, caffeine, dog});
    ASSERT_TRUE(runEnds(h));

    QStringList running;
    for (const QString &event : h.managers.timeline()) {
        const QString call = event.section(u' ', 1, 2);
        if (event.startsWith(u"start ")) {
            EXPECT_TRUE(running.isEmpty()) << event.toStdString() << " while " << running.join(u',').toStdString();
            running.append(call);
        } else {
            running.removeAll(call);
        }
    }
    EXPECT_EQ(linkageTests(h), 1);
    EXPECT_EQ(h.managers.calls(brew).last(), (QStringList{QStringLiteral("linkage"), QStringLiteral("--test")}));
    EXPECT_EQ(h.center.brokenTools(), QStringList());
    EXPECT_EQ(h.center.runDone(), 3);

    const QString refused =
        failureText(QString::fromUtf8('\n' + test::readFile(eacces)), ToolManagerID::npm, QStringLiteral("dog"));
    EXPECT_EQ(h.center.rowStates(), (ToolCenter::RowStates{{testball.id(), {Kind::updated}},
                                                           {caffeine.id(), {Kind::updated}},
                                                           {dog.id(), RowState::failed(refused)}}));
    struct Expected {
        QString itemID;
        QString name;
        QString from;
        QString to;
        QString source;
        Outcome outcome;
    };
    const Expected expected[] = {
        {QStringLiteral("npm:dog"),
         QStringLiteral("dog"),
         QStringLiteral("1.0.1"),
         QStringLiteral("2.0.0"),
         QStringLiteral("npm"),
         {Outcome::Failed{refused}}},
        {QStringLiteral("homebrew:cask:local-caffeine"),
         QStringLiteral("local-caffeine"),
         QStringLiteral("1.2.2"),
         QStringLiteral("1.2.3"),
         QStringLiteral("Homebrew Cask"),
         {Outcome::Updated{}}},
        {QStringLiteral("homebrew:testball"),
         QStringLiteral("testball"),
         QStringLiteral("0.0.1"),
         QStringLiteral("0.1"),
         QStringLiteral("Homebrew"),
         {Outcome::Updated{}}},
    };
    const QList<HistoryEntry> entries = h.history.entries();
    ASSERT_EQ(entries.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const HistoryEntry &entry = entries[i];
        const Expected &e = expected[i];
        SCOPED_TRACE(e.itemID.toStdString());
        EXPECT_EQ(entry.kind, HistoryEntry::Kind::tool);
        EXPECT_EQ(entry.itemID, e.itemID);
        EXPECT_EQ(entry.name, e.name);
        EXPECT_EQ(entry.from, e.from);
        EXPECT_EQ(entry.to, e.to);
        EXPECT_EQ(entry.source, e.source);
        EXPECT_EQ(entry.trigger, HistoryEntry::Trigger::you);
        EXPECT_EQ(entry.outcome, e.outcome);
        EXPECT_EQ(entry.date, Timestamp::fromDateTime(h.clock.now()));
        EXPECT_FALSE(entry.appPath || entry.verification || entry.note);
    }
    EXPECT_TRUE(log.contains(lcTools(), QtInfoMsg, u"Updating homebrew:testball 0.0.1 → 0.1"));
    EXPECT_TRUE(log.contains(lcTools(), QtCriticalMsg, QStringLiteral("Tool update failed for npm:dog: ") + refused));

    // The updated rows stay listed a moment, then leave; the failed one stays with its text.
    h.clock.advance(ToolCenter::updatedRowsShown - 1ms);
    drainEvents();
    EXPECT_EQ(h.center.rowStates().size(), 3);
    h.clock.advance(1ms);
    drainEvents();
    EXPECT_EQ(h.center.updates(),
              (ToolCenter::Updates{{ToolManagerID::homebrew, {}}, {ToolManagerID::npm, {cat, dog}}}));
    EXPECT_EQ(h.center.rowStates(), (ToolCenter::RowStates{{dog.id(), RowState::failed(refused)}}));
}

TEST(ToolQueue, OnlyARunWithAFormulaEndsWithTheLinkageTest)
{
    struct Case {
        const char *what;
        QList<ToolUpdate> rows;
        bool formulaFails;
        int tests;
    };
    const Case cases[] = {
        {"a cask and npm, pnpm and uv rows",
         {caffeine, cat, toolRow(ToolManagerID::pnpm, "is-negative", "1.0.0", "2.1.0"),
          toolRow(ToolManagerID::uv, "black", "24.2.0", "24.3.0")},
         false,
         0},
        {"a formula that fails", {testball, cat}, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ToolCenterHarness h;
        if (c.formulaFails)
            h.managers.answer(ToolCommand::brewUpgradeFormula, {.exitCode = 1});
        h.center.setBrokenTools({QStringLiteral("left-over")});
        h.center.enqueue(c.rows);
        ASSERT_TRUE(runEnds(h));
        EXPECT_EQ(linkageTests(h), c.tests);
        EXPECT_EQ(h.center.brokenTools().isEmpty(), c.tests > 0);
        EXPECT_EQ(h.center.runDone(), c.rows.size());
    }
}

TEST(ToolQueue, RowsHandedInDuringTheLinkageTestRunInTheSameRun)
{
    ToolCenterHarness h;
    h.managers.slowDown(ToolCommand::brewLinkage, 1500ms);
    h.center.enqueue({testball});
    ASSERT_TRUE(test::eventually([&] { return linkageTests(h) == 1; }));
    const TaskHandle worker = h.center.worker();
    ASSERT_TRUE(worker);
    h.center.enqueue({cat});
    EXPECT_EQ(h.center.runTotal(), 2);
    EXPECT_EQ(h.center.runDone(), 1);
    EXPECT_EQ(h.center.worker(), worker);

    ASSERT_TRUE(runEnds(h));
    EXPECT_EQ(kindOf(h, cat), Kind::updated);
    EXPECT_EQ(h.center.runDone(), 2);
    // The tools after the test were no formulae: no second test.
    EXPECT_EQ(linkageTests(h), 1);
}

TEST(ToolQueue, ACenterThatGoesDuringARunIsNotTouchedAgain)
{
    ToolCenterHarness h;
    h.managers.slowDown(ToolCommand::npmInstall, 500ms);
    auto center =
        std::make_unique<ToolCenter>(h.shell, h.defaults, h.clock, h.history, SystemPaths(test::systemRoot()));
    center->enqueue({cat});
    ASSERT_TRUE(test::eventually([&] { return h.managers.calls(QStringLiteral("npm")).size() == 1; }));
    const TaskHandle worker = center->worker();
    ASSERT_TRUE(worker);
    center.reset();
    // Nothing stops the update: it ends, is read back, and nothing is recorded for a center
    // that is gone.
    ASSERT_TRUE(test::eventually([&] { return worker.isFinished(); }));
    EXPECT_EQ(h.managers.endedCalls(QStringLiteral("npm")), 2);
    EXPECT_EQ(h.managers.installedVersion(test::ToolShelf::npm, QStringLiteral("cat")), QStringLiteral("1.0.1"));
    EXPECT_TRUE(h.history.entries().isEmpty());
}
