#include "backups/BundleProcesses.h"
#include "backups/BundleInfo.h"

#include "platform/ProcessTable.h"
#include "support/AppBundleBuilder.h"
#include "support/FakeClock.h"
#include "support/FakeProcessTable.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

namespace {

QString applications()
{
    return systemRoot() + "/Applications";
}

// Runs the wait as a task of its own and keeps its answer.
struct Waiting {
    std::shared_ptr<std::optional<bool>> answer = std::make_shared<std::optional<bool>>();
    QCoro::Task<void> task;
};

Waiting startWaiting(const QString &app, const ProcessTable &table, Clock &clock)
{
    Waiting waiting;
    waiting.task = [](QString path, std::shared_ptr<std::optional<bool>> answer, const ProcessTable *processes,
                      Clock *time) -> QCoro::Task<void> {
        answer->emplace(co_await waitUntilAppStops(std::move(path), 5s, *processes, *time));
    }(app, waiting.answer, &table, &clock);
    return waiting;
}

void advance(FakeClock &clock, std::chrono::milliseconds step)
{
    clock.advance(step);
    QCoreApplication::processEvents();
}

} // namespace

TEST(ProcessesInsideBundle, KeepsProcessesRunningAFileInsideTheBundleReachedThroughLinks)
{
    const QString editor = AppBundleBuilder("Editor").build(applications());
    ASSERT_TRUE(QFile::link(editor, testRoot() + "/Linked.app"));
    FakeProcessTable table;
    table.start(11, editor + "/Contents/MacOS/Editor");
    table.start(12, editor + "/Contents/Frameworks/Helper.app/Contents/MacOS/Helper");
    table.start(13, applications() + "/Editor.app-old/Contents/MacOS/Editor");
    table.start(14, "/usr/bin/sleep");

    EXPECT_EQ(processesInsideBundle(testRoot() + "/Linked.app", table), QList<pid_t>({11, 12}));
    EXPECT_EQ(processesInsideBundle(editor + "/", table), QList<pid_t>({11, 12}));
    EXPECT_TRUE(processesInsideBundle(applications() + "/Other.app", table).isEmpty());
}

TEST(ProcessesInsideBundle, CountsLiveProcessesOtherThanThisOne)
{
    // The kernel's table as a folder of the test's own, whose numbers name real processes: the
    // init process (alive, whoever may signal it), this one, and one that has ended.
    const QString editor = AppBundleBuilder("Editor").build(applications());
    QProcess ended;
    ended.start(QStandardPaths::findExecutable("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    // Read while it runs: a finished process has no id.
    const pid_t gone = pid_t(ended.processId());
    ASSERT_TRUE(ended.waitForFinished());
    const QString proc = testRoot() + "/proc";
    for (const pid_t pid : {pid_t(1), ::getpid(), gone}) {
        const QString folder = QStringLiteral("%1/%2").arg(proc).arg(pid);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::link(editor + "/Contents/MacOS/Editor", folder + "/exe"));
    }

    EXPECT_EQ(processesInsideBundle(editor, *ProcessTable::system(proc)), QList<pid_t>{1});
    EXPECT_TRUE(processesInsideBundle(editor, *ProcessTable::system(testRoot() + "/no-proc")).isEmpty());
}

TEST(WaitUntilAppStops, LooksEveryQuarterSecondAndAnswersAsSoonAsTheAppEnds)
{
    const QString editor = AppBundleBuilder("Editor").build(applications());
    FakeClock clock;
    FakeProcessTable table;
    table.start(21, editor + "/Contents/MacOS/Editor");

    Waiting waiting = startWaiting(editor, table, clock);
    EXPECT_EQ(table.listings(), 1);
    advance(clock, 249ms);
    EXPECT_EQ(table.listings(), 1);
    advance(clock, 1ms);
    EXPECT_EQ(table.listings(), 2);
    advance(clock, 250ms);
    EXPECT_EQ(table.listings(), 3);
    EXPECT_FALSE(waiting.answer->has_value());

    table.end(21);
    advance(clock, 250ms);
    EXPECT_EQ(table.listings(), 4);
    EXPECT_EQ(*waiting.answer, true);
    EXPECT_EQ(clock.sleepers(), 0);
}

TEST(WaitUntilAppStops, GivesUpAfterFiveSeconds)
{
    const QString editor = AppBundleBuilder("Editor").build(applications());
    FakeClock clock;
    FakeProcessTable table;
    table.start(31, editor + "/Contents/MacOS/Editor");

    Waiting waiting = startWaiting(editor, table, clock);
    for (int step = 0; step < 19; ++step)
        advance(clock, 250ms);
    EXPECT_FALSE(waiting.answer->has_value());
    advance(clock, 250ms);
    EXPECT_EQ(*waiting.answer, false);
    // At 0, every quarter second, and at the deadline.
    EXPECT_EQ(table.listings(), 21);
    EXPECT_EQ(clock.sleepers(), 0);
}

TEST(ReadVersionAndBuild, TakesOnlyTextsFromTheInfoPlist)
{
    const QString both = AppBundleBuilder("Both").shortVersion("2.1").version("2100").build(applications());
    const QString number = AppBundleBuilder("Number")
                               .set("CFBundleShortVersionString", PropertyValue(qint64(3)))
                               .version("88")
                               .build(applications());
    EXPECT_EQ(readVersionAndBuild(both), (VersionAndBuild{"2.1", "2100"}));
    EXPECT_EQ(readVersionAndBuild(number), (VersionAndBuild{std::nullopt, "88"}));
    EXPECT_EQ(readVersionAndBuild(applications() + "/Missing.app"), VersionAndBuild{});
    EXPECT_EQ(readBundleName(both), "Both");
}
