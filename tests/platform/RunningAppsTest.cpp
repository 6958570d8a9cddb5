#include "platform/RunningApps.h"

#include "support/AppBundleBuilder.h"
#include "support/Eventually.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

namespace {

QString bundle(const QString &name, const QString &identifier)
{
    return AppBundleBuilder(name).identifier(identifier).build(systemRoot() + QStringLiteral("/Applications"));
}

// A process table of the test's own: each process is a folder whose "exe" link names its
// executable, as the kernel's does.
class ProcessFolder
{
public:
    explicit ProcessFolder(QString folder = testRoot() + QStringLiteral("/proc"))
        : m_folder(std::move(folder))
    {
        QDir().mkpath(m_folder);
    }

    const QString &folder() const { return m_folder; }

    void start(const QString &pid, const QString &executable) const
    {
        QDir().mkpath(m_folder + u'/' + pid);
        EXPECT_TRUE(QFile::link(executable, m_folder + u'/' + pid + QStringLiteral("/exe"))) << pid.toStdString();
    }
    void end(const QString &pid) const { QDir(m_folder + u'/' + pid).removeRecursively(); }

private:
    QString m_folder;
};

// Starts a marker app and ends it, again and again, until a look reports its end: proof that a
// look came after the call began and saw what ran then. What the test waits for not to happen
// would have happened by then.
::testing::AssertionResult aLookCame(const QSignalSpy &terminated, const QString &marker,
                                     const std::function<void()> &start, const std::function<void()> &end)
{
    // Each phase lasts three looks of the slowest table here: toggled at the poll's own pace, the marker could run in
    // step with the looks and be seen in the same phase every time.
    constexpr auto phase = 150ms;
    const qsizetype before = terminated.size();
    bool running = false;
    QElapsedTimer inPhase;
    return eventually([&] {
        for (qsizetype index = before; index < terminated.size(); ++index) {
            if (terminated.at(index).at(0).toString() == marker)
                return true;
        }
        if (inPhase.isValid() && !inPhase.hasExpired(phase.count()))
            return false;
        running ? end() : start();
        running = !running;
        inPhase.start();
        return false;
    });
}

qsizetype reportsOf(const QSignalSpy &terminated, const QString &identifier)
{
    return std::count_if(terminated.cbegin(), terminated.cend(),
                         [&](const QList<QVariant> &arguments) { return arguments.at(0).toString() == identifier; });
}

} // namespace

TEST(RunningApps, AProcessBelongsToTheOutermostBundleHoldingItsExecutable)
{
    const QString notes = bundle(QStringLiteral("Notes"), QStringLiteral("com.example.notes"));
    const QString suite = bundle(QStringLiteral("Suite"), QStringLiteral("com.example.suite"));
    const QString helper = AppBundleBuilder(QStringLiteral("Helper"))
                               .identifier(QStringLiteral("com.example.suite.helper"))
                               .build(suite + QStringLiteral("/Contents/Frameworks"));
    const QString replaced = bundle(QStringLiteral("Replaced"), QStringLiteral("com.example.replaced"));
    const QString hidden = systemRoot() + QStringLiteral("/Other/.app");
    QDir().mkpath(hidden + QStringLiteral("/Contents/MacOS"));

    ProcessFolder table;
    table.start(QStringLiteral("101"), notes + QStringLiteral("/Contents/MacOS/Notes"));
    table.start(QStringLiteral("102"), helper + QStringLiteral("/Contents/MacOS/Helper"));
    // An app updated while it runs: the kernel marks its old executable as deleted.
    table.start(QStringLiteral("103"), replaced + QStringLiteral("/Contents/MacOS/Replaced (deleted)"));
    table.start(QStringLiteral("104"), QStringLiteral("/usr/bin/sleep"));
    table.start(QStringLiteral("105"), hidden + QStringLiteral("/Contents/MacOS/tool"));
    table.start(QStringLiteral("self"), notes + QStringLiteral("/Contents/MacOS/Notes"));
    QDir().mkpath(table.folder() + QStringLiteral("/106"));

    const auto apps = RunningApps::processTable(table.folder(), 20ms);
    EXPECT_TRUE(apps->isRunning(QStringLiteral("com.example.notes")));
    EXPECT_TRUE(apps->isRunning(QStringLiteral("com.example.suite")));
    EXPECT_FALSE(apps->isRunning(QStringLiteral("com.example.suite.helper")));
    EXPECT_TRUE(apps->isRunning(QStringLiteral("com.example.replaced")));
    EXPECT_FALSE(apps->isRunning(QStringLiteral("com.example.other")));
}

TEST(RunningApps, TerminationIsReportedOnceWhenTheLastProcessOfAnAppEnds)
{
    const QString notes = bundle(QStringLiteral("Notes"), QStringLiteral("com.example.notes"));
    const QString tool = bundle(QStringLiteral("Tool"), QStringLiteral("com.example.tool"));
    ProcessFolder table;
    table.start(QStringLiteral("201"), notes + QStringLiteral("/Contents/MacOS/Notes"));
    table.start(QStringLiteral("202"), notes + QStringLiteral("/Contents/MacOS/Notes"));
    table.start(QStringLiteral("203"), tool + QStringLiteral("/Contents/MacOS/Tool"));

    const auto apps = RunningApps::processTable(table.folder(), 20ms);
    QSignalSpy terminated(apps.get(), &RunningApps::terminated);

    table.end(QStringLiteral("201"));
    table.end(QStringLiteral("203"));
    ASSERT_TRUE(countReaches([&] { return terminated.size(); }, 1));
    EXPECT_EQ(terminated.at(0).at(0).toString(), QStringLiteral("com.example.tool"));
    EXPECT_TRUE(apps->isRunning(QStringLiteral("com.example.notes")));

    table.end(QStringLiteral("202"));
    ASSERT_TRUE(countReaches([&] { return terminated.size(); }, 2));
    EXPECT_EQ(terminated.at(1).at(0).toString(), QStringLiteral("com.example.notes"));
    EXPECT_FALSE(apps->isRunning(QStringLiteral("com.example.notes")));

    // Started again and quit again: reported again, and once only.
    int nextId = 300;
    const QString notesProgram = notes + QStringLiteral("/Contents/MacOS/Notes");
    const auto notesMarker = [&] {
        return aLookCame(
            terminated, QStringLiteral("com.example.notes"),
            [&] { table.start(QString::number(nextId), notesProgram); }, [&] { table.end(QString::number(nextId++)); });
    };
    table.start(QStringLiteral("204"), tool + QStringLiteral("/Contents/MacOS/Tool"));
    ASSERT_TRUE(notesMarker()) << "no look saw the tool started again";
    table.end(QStringLiteral("204"));
    ASSERT_TRUE(eventually([&] { return reportsOf(terminated, QStringLiteral("com.example.tool")) == 2; }));
    ASSERT_TRUE(notesMarker());
    EXPECT_EQ(reportsOf(terminated, QStringLiteral("com.example.tool")), 2);
}

TEST(RunningApps, AnUnreadableTableCountsEveryAppAsRunningAndEndsNone)
{
    const QString notes = bundle(QStringLiteral("Notes"), QStringLiteral("com.example.notes"));
    const QString tool = bundle(QStringLiteral("Tool"), QStringLiteral("com.example.tool"));
    ProcessFolder table;
    table.start(QStringLiteral("301"), tool + QStringLiteral("/Contents/MacOS/Tool"));
    const auto apps = RunningApps::processTable(table.folder(), 20ms);
    QSignalSpy terminated(apps.get(), &RunningApps::terminated);
    // A witness that looks as often, at a table of its own, started after: once it has looked
    // twice, the apps under test have looked at least once.
    ProcessFolder witnessTable(testRoot() + QStringLiteral("/witness-proc"));
    const auto witness = RunningApps::processTable(witnessTable.folder(), 20ms);
    QSignalSpy witnessed(witness.get(), &RunningApps::terminated);
    int nextId = 400;
    const QString notesProgram = notes + QStringLiteral("/Contents/MacOS/Notes");
    const auto aLookOfBoth = [&] {
        return aLookCame(
            witnessed, QStringLiteral("com.example.notes"),
            [&] { witnessTable.start(QString::number(nextId), notesProgram); },
            [&] { witnessTable.end(QString::number(nextId++)); });
    };

    // The table goes away while the tool runs: anything counts as running, and the tool is not
    // taken for ended, neither then nor once the table is back.
    const QString away = table.folder() + QStringLiteral(".away");
    ASSERT_TRUE(QDir().rename(table.folder(), away));
    EXPECT_TRUE(apps->isRunning(QStringLiteral("com.example.anything")));
    ASSERT_TRUE(aLookOfBoth());
    ASSERT_TRUE(QDir().rename(away, table.folder()));
    ASSERT_TRUE(aLookOfBoth());
    EXPECT_EQ(terminated.size(), 0);
    EXPECT_TRUE(apps->isRunning(QStringLiteral("com.example.tool")));
    EXPECT_FALSE(apps->isRunning(QStringLiteral("com.example.anything")));
}

TEST(RunningApps, ARealProcessInsideABundleIsSeenUntilItEnds)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    const QString sleeper = bundle(QStringLiteral("Sleeper"), QStringLiteral("com.example.sleeper"));
    const QString executable = sleeper + QStringLiteral("/Contents/MacOS/Sleeper");
    QFile::remove(executable);
    ASSERT_TRUE(QFile::copy(QFileInfo(sleep).canonicalFilePath(), executable));

    const auto apps = RunningApps::processTable(QStringLiteral("/proc"), 50ms);
    QSignalSpy terminated(apps.get(), &RunningApps::terminated);
    QProcess process;
    process.start(executable, {QStringLiteral("30")});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(eventually([&] { return apps->isRunning(QStringLiteral("com.example.sleeper")); }));
    // A process that starts and ends between two looks is never seen: a marker app, started and
    // ended until a look reports it, proves that a look saw the sleeper.
    const QString marker = bundle(QStringLiteral("Marker"), QStringLiteral("com.example.marker"));
    const QString markerProgram = marker + QStringLiteral("/Contents/MacOS/Marker");
    QFile::remove(markerProgram);
    ASSERT_TRUE(QFile::copy(QFileInfo(sleep).canonicalFilePath(), markerProgram));
    QProcess markerProcess;
    ASSERT_TRUE(aLookCame(
        terminated, QStringLiteral("com.example.marker"),
        [&] {
            markerProcess.start(markerProgram, {QStringLiteral("30")});
            markerProcess.waitForStarted();
        },
        [&] {
            markerProcess.kill();
            markerProcess.waitForFinished();
        }));

    process.kill();
    process.waitForFinished();
    // Apps of tests running beside this one may end first: look for this one among them.
    EXPECT_TRUE(eventually([&] {
        return std::any_of(terminated.cbegin(), terminated.cend(), [](const QList<QVariant> &arguments) {
            return arguments.at(0).toString() == u"com.example.sleeper";
        });
    }));
}
