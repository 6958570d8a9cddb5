#include "platform/RunningApps.h"

#include "support/AppBundleBuilder.h"
#include "support/Eventually.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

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
    ProcessFolder()
        : m_folder(testRoot() + QStringLiteral("/proc"))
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

    // Started again and quit again: reported again.
    table.start(QStringLiteral("204"), tool + QStringLiteral("/Contents/MacOS/Tool"));
    ASSERT_TRUE(eventually([&] { return apps->isRunning(QStringLiteral("com.example.tool")); }));
    QTest::qWait(100);
    table.end(QStringLiteral("204"));
    ASSERT_TRUE(countReaches([&] { return terminated.size(); }, 3));
    QTest::qWait(100);
    EXPECT_EQ(terminated.size(), 3);
}

TEST(RunningApps, AnUnreadableTableCountsEveryAppAsRunningAndEndsNone)
{
    const auto apps = RunningApps::processTable(testRoot() + QStringLiteral("/no-proc"), 20ms);
    QSignalSpy terminated(apps.get(), &RunningApps::terminated);
    EXPECT_TRUE(apps->isRunning(QStringLiteral("com.example.anything")));
    QTest::qWait(100);
    EXPECT_EQ(terminated.size(), 0);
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
    // A process that starts and ends between two looks is never seen; let one look see it.
    QTest::qWait(200);

    process.kill();
    process.waitForFinished();
    // Apps of tests running beside this one may end first: look for this one among them.
    EXPECT_TRUE(eventually([&] {
        return std::any_of(terminated.cbegin(), terminated.cend(), [](const QList<QVariant> &arguments) {
            return arguments.at(0).toString() == u"com.example.sleeper";
        });
    }));
}
