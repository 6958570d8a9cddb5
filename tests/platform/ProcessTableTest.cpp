#include "platform/ProcessTable.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// A process that ran and was reaped: its id names nobody now.
pid_t endedProcess()
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("true")), {});
    EXPECT_TRUE(process.waitForFinished());
    return pid_t(process.processId());
}

} // namespace

TEST(ProcessTable, ListsLiveProcessesButNotItselfNorEndedOnes)
{
    // A table of the test's own whose numbers name real processes: the init process (alive,
    // whoever may signal it), this one, and one that has ended.
    const QString proc = testRoot() + QStringLiteral("/proc");
    const pid_t gone = endedProcess();
    for (const pid_t pid : {pid_t(1), ::getpid(), gone}) {
        const QString folder = QStringLiteral("%1/%2").arg(proc).arg(pid);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/app (deleted)"), folder + QStringLiteral("/exe")));
    }
    ASSERT_TRUE(QDir().mkpath(proc + QStringLiteral("/self")));

    const auto table = ProcessTable::system(proc);
    EXPECT_EQ(table->processIDs(), QList<pid_t>{1});
    EXPECT_EQ(table->executablePath(1), QStringLiteral("/usr/bin/app"));
    EXPECT_EQ(table->executablePath(4'000'000), std::nullopt);
    EXPECT_TRUE(ProcessTable::system(testRoot() + QStringLiteral("/no-proc"))->processIDs().isEmpty());
}

TEST(ProcessTable, SeesARealChildAndTheFileItRuns)
{
    const QString sleep = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("sleep"))).canonicalFilePath();
    ASSERT_FALSE(sleep.isEmpty());
    QProcess child;
    child.start(sleep, {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    const pid_t pid = pid_t(child.processId());

    const auto table = ProcessTable::system();
    const QList<pid_t> ids = table->processIDs();
    EXPECT_TRUE(ids.contains(pid));
    EXPECT_FALSE(ids.contains(::getpid()));
    EXPECT_EQ(table->executablePath(pid), sleep);

    child.kill();
    child.waitForFinished();
    EXPECT_FALSE(table->processIDs().contains(pid));
}
