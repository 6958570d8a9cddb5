#include "platform/ProcessTable.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// A process that ran and was reaped: its id names nobody now.
pid_t endedProcess()
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("true")), {});
    EXPECT_TRUE(process.waitForStarted());
    // Read while it runs: a finished process has no id.
    const pid_t pid = pid_t(process.processId());
    EXPECT_TRUE(process.waitForFinished());
    return pid;
}

// A child of the test that has ended but has not been reaped.
pid_t zombie()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    // Until the kernel has marked it, the child may still look alive.
    siginfo_t info = {};
    ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT);
    return pid;
}

} // namespace

TEST(ProcessTable, ListsEveryNumberedEntryWhoseExecutableCanBeRead)
{
    // A table of the test's own: what it lists is the folder's to say, whoever the numbers name.
    const QString proc = testRoot() + QStringLiteral("/proc");
    const pid_t gone = endedProcess();
    for (const pid_t pid : {pid_t(1), ::getpid(), gone}) {
        const QString folder = QStringLiteral("%1/%2").arg(proc).arg(pid);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/app (deleted)"), folder + QStringLiteral("/exe")));
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/other"), proc + QStringLiteral("/self")));
    // Another user's process: its executable cannot be read.
    ASSERT_TRUE(QDir().mkpath(proc + QStringLiteral("/77")));

    const std::optional<QList<ProcessExecutable>> listed = ProcessTable::system(proc)->processes();
    ASSERT_TRUE(listed);
    QMap<pid_t, QString> executables;
    for (const ProcessExecutable &process : *listed)
        executables.insert(process.processIdentifier, process.executablePath);
    const QString app = QStringLiteral("/usr/bin/app");
    EXPECT_EQ(executables, (QMap<pid_t, QString>{{1, app}, {::getpid(), app}, {gone, app}}));

    EXPECT_EQ(ProcessTable::system(testRoot() + QStringLiteral("/no-proc"))->processes(), std::nullopt);
}

TEST(ProcessTable, SeesARealChildUntilAskedToQuit)
{
    const QString sleep = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("sleep"))).canonicalFilePath();
    ASSERT_FALSE(sleep.isEmpty());
    QProcess child;
    child.start(sleep, {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    const pid_t pid = pid_t(child.processId());

    const auto table = ProcessTable::system();
    const std::optional<QList<ProcessExecutable>> listed = table->processes();
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->contains(ProcessExecutable{pid, sleep}));
    EXPECT_TRUE(table->isAlive(pid));
    EXPECT_FALSE(table->isTerminated(pid));

    EXPECT_TRUE(table->terminate(pid));
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(table->processes()->contains(ProcessExecutable{pid, sleep}));
    EXPECT_TRUE(table->isTerminated(pid));
    EXPECT_FALSE(table->terminate(pid));
    EXPECT_FALSE(table->terminate(0));
}

TEST(ProcessTable, AProcessEndsWhenItIsGoneOrAZombie)
{
    const auto table = ProcessTable::system();
    EXPECT_FALSE(table->isTerminated(::getpid()));
    EXPECT_TRUE(table->isAlive(::getpid()));

    const pid_t ended = zombie();
    EXPECT_TRUE(table->isTerminated(ended));
    // A zombie still answers the probe: only its state tells that it has ended.
    EXPECT_TRUE(table->isAlive(ended));
    ::waitpid(ended, nullptr, 0);
    EXPECT_TRUE(table->isTerminated(ended));
    EXPECT_FALSE(table->isAlive(ended));

    // Another user's process refuses the probe but is there.
    EXPECT_TRUE(table->isAlive(1));
    EXPECT_FALSE(table->isAlive(0));
}
