#include "catalogs/LocalBrewRunner.h"
#include "catalogs/LocalBrewScanner.h"
#include "platform/SystemPaths.h"
#include "support/Eventually.h"
#include "support/FakeTools.h"
#include "support/Printers.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

constexpr qsizetype cap = 8'388'608;

std::optional<LocalBrewScanner::BrewOutput> runBrew(const QString &path, std::chrono::milliseconds timeout = 30s,
                                                    std::chrono::milliseconds grace = LocalBrewScanner::killGrace)
{
    return QCoro::waitFor(LocalBrewScanner::run(path, {QStringLiteral("outdated")}, timeout, {}, grace));
}

// The state letter /proc shows for a process ('Z' for a zombie), or 0 once it is reaped.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() ? line[close + 2] : '?';
}

qint64 pidIn(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

void makeExecutable(const QString &path, bool executable)
{
    ASSERT_TRUE(test::writeFile(path, "#!/bin/sh\n"));
    QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                           : QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

TEST(LocalBrewRunner, AnswersStatusAndStandardOutputUpToEightMebibytes)
{
    struct Case {
        const char *name;
        QByteArray standardOutput;
        qint64 fill;
        int exitCode;
        qsizetype expectedSize;
    } const cases[] = {
        {"silent success", {}, 0, 0, 0},
        // The status is the caller's to judge; output still comes with it.
        {"failure with output", "partial", 0, 3, 7},
        {"exactly the limit", {}, cap, 0, cap},
        {"past the limit", "head", cap, 0, cap},
    };
    test::FakeTools tools;
    for (const Case &c : cases) {
        test::FakeTool tool;
        tool.standardOutput = c.standardOutput;
        tool.fillStandardOutput = c.fill;
        // Standard error is drained and dropped, however much of it there is.
        tool.standardError = "Warning: noise on standard error\n";
        tool.fillStandardError = 1 << 20;
        tool.exitCode = c.exitCode;
        const QString brew = tools.add(QStringLiteral("brew"), tool);

        const auto output = runBrew(brew);
        ASSERT_TRUE(output) << c.name;
        EXPECT_EQ(output->status, c.exitCode) << c.name;
        EXPECT_EQ(output->standardOutput.size(), c.expectedSize) << c.name;
        EXPECT_TRUE(output->standardOutput.startsWith(c.standardOutput)) << c.name;
    }
}

TEST(LocalBrewRunner, BrewStillRunningAtItsDeadlineYieldsNothingAndIsEndedWithWhatItStarted)
{
    test::FakeTools tools;
    const QString pids = test::testRoot();
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    test::FakeTool tool;
    // Both shrug off SIGTERM, so only the group's SIGKILL after the grace ends them.
    tool.ignoreTerm = true;
    tool.script =
        QStringLiteral("echo $$ > '%1/brew.pid'\n'%2' 60 &\necho $! > '%1/child.pid'\n").arg(pids, sleep).toUtf8();
    tool.standardOutput = R"({"casks":[]})";
    tool.sleep = 60s;
    const QString brew = tools.add(QStringLiteral("brew"), tool);

    QElapsedTimer elapsed;
    elapsed.start();
    // The deadline leaves a loaded machine time to start the script and record its pids.
    EXPECT_EQ(runBrew(brew, 2s, 300ms), std::nullopt);
    EXPECT_LT(elapsed.elapsed(), 30'000);

    const qint64 brewPid = pidIn(pids + QStringLiteral("/brew.pid"));
    const qint64 childPid = pidIn(pids + QStringLiteral("/child.pid"));
    ASSERT_GT(brewPid, 0);
    ASSERT_GT(childPid, 0);
    // brew is ours to reap; what it started is reaped by whoever inherits it.
    // Reaping happens on the event loop.
    EXPECT_TRUE(test::eventually([&] { return processState(brewPid) == 0; }))
        << "brew is in state " << processState(brewPid);
    EXPECT_TRUE(test::eventually([&] {
        const char state = processState(childPid);
        return state == 0 || state == 'Z';
    })) << "its child is in state "
        << processState(childPid);
}

TEST(LocalBrewRunner, BrewSeesAutoUpdateAndHintsOffOverInheritedValues)
{
    const test::ScopedEnv autoUpdate("HOMEBREW_NO_AUTO_UPDATE", QStringLiteral("0"));
    const test::ScopedEnv hints("HOMEBREW_NO_ENV_HINTS", QStringLiteral("yes"));
    const test::ScopedEnv other("HOMEBREW_CASK_OPTS", QStringLiteral("--appdir=/Applications"));
    test::FakeTools tools;
    const QString brew = tools.add(QStringLiteral("brew"));

    ASSERT_TRUE(runBrew(brew));
    const QProcessEnvironment seen = tools.environment(QStringLiteral("brew"), 0);
    EXPECT_EQ(seen.value(QStringLiteral("HOMEBREW_NO_AUTO_UPDATE")), QStringLiteral("1"));
    EXPECT_EQ(seen.value(QStringLiteral("HOMEBREW_NO_ENV_HINTS")), QStringLiteral("1"));
    // The rest of our environment is passed on.
    EXPECT_EQ(seen.value(QStringLiteral("HOMEBREW_CASK_OPTS")), QStringLiteral("--appdir=/Applications"));
    EXPECT_EQ(seen.value(QStringLiteral("HOME")), qEnvironmentVariable("HOME"));
}

TEST(LocalBrewRunner, BrewThatCannotStartYieldsNothing)
{
    const QString notExecutable = test::testRoot() + QStringLiteral("/bin/brew");
    makeExecutable(notExecutable, false);
    for (const QString &path : {test::testRoot() + QStringLiteral("/missing/brew"), notExecutable})
        EXPECT_EQ(runBrew(path), std::nullopt) << path.toStdString();
}

TEST(LocalBrewScanner, FindsBrewAtTheFirstExecutableCandidate)
{
    struct Case {
        const char *name;
        std::optional<bool> optHomebrew; // absent: no file; otherwise whether it is executable
        std::optional<bool> usrLocal;
        std::optional<const char *> expected;
    } const cases[] = {
        {"both", true, true, "/opt/homebrew/bin/brew"},
        {"only the older place", std::nullopt, true, "/usr/local/bin/brew"},
        {"first not executable", false, true, "/usr/local/bin/brew"},
        {"none executable", false, false, std::nullopt},
        {"none", std::nullopt, std::nullopt, std::nullopt},
    };
    const QString root = test::systemRoot();
    for (const Case &c : cases) {
        QDir(root + QStringLiteral("/opt")).removeRecursively();
        QDir(root + QStringLiteral("/usr")).removeRecursively();
        if (c.optHomebrew)
            makeExecutable(root + QStringLiteral("/opt/homebrew/bin/brew"), *c.optHomebrew);
        if (c.usrLocal)
            makeExecutable(root + QStringLiteral("/usr/local/bin/brew"), *c.usrLocal);

        const std::optional<QString> found = LocalBrewScanner::brewPath(SystemPaths(root));
        if (c.expected)
            EXPECT_EQ(found, root + QString::fromLatin1(*c.expected)) << c.name;
        else
            EXPECT_EQ(found, std::nullopt) << c.name;
    }
}

TEST(LocalBrewScanner, ConfiguredBrewWinsOnlyWhenExecutable)
{
    const QString root = test::systemRoot();
    makeExecutable(root + QStringLiteral("/opt/homebrew/bin/brew"), true);
    const QString configured = test::testRoot() + QStringLiteral("/tools/brew");
    SystemPaths paths(root);
    ASSERT_TRUE(paths.setToolPath(Tool::Brew, configured));

    EXPECT_EQ(LocalBrewScanner::brewPath(paths), std::nullopt);
    makeExecutable(configured, true);
    EXPECT_EQ(LocalBrewScanner::brewPath(paths), configured);
}
