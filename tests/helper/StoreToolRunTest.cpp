/*
 * Runs small shell scripts through runStoreTool() as root on behalf of "nobody", with the source
 * tree's launchctl script as the launcher. The call blocks until the tool has ended, so a cancel
 * has to come from a second thread, which watches the collected progress to know when the run is
 * under way. Progress reports and that thread share `sent` under `sentLock`, and the cancel
 * reaches the run through the registry in launcher.runs. The tests compare exit status, output,
 * flags and progress, and then whether the registry still knows the run.
 */
#include "helper/StoreToolRun.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Starts from the folder of this source file, so the launcher script is taken from the source tree
// and not from the test root.
QString sourceFile(const char *relative)
{
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(u"../../"_s + QString::fromLatin1(relative));
}

struct Sent {
    qint64 storeID;
    qint64 phase;
    double fraction;
};

// The tool run as the helper does it, as root, for an unprivileged account; the tools are
// small scripts that act out the App Store tool.
class StoreToolRun : public testing::Test
{
protected:
    // The empty last member keeps the default watch of a 30 second tick and a 900 second limit; a
    // test about silence has to shorten it.
    StoreToolLauncher launcher{sourceFile("dev/tools/launchctl"), std::make_shared<StoreRuns>(), {}};
    StoreUser user;
    // Guards `sent`, which the progress callback fills while the cancelling thread reads its size.
    std::mutex sentLock;
    std::vector<Sent> sent;
    StoreProgress progress = [this](qint64 storeID, qint64 phase, double fraction) {
        const std::lock_guard lock(sentLock);
        sent.push_back({storeID, phase, fraction});
    };

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the tool is run as another user, which takes root";
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            GTEST_SKIP() << "no account \"nobody\" to run the tool as";
        user = {nobody->pw_uid, nobody->pw_gid, u"nobody"_s, u"/nonexistent"_s};
        // The account must reach the scripts.
        ::chmod(QFile::encodeName(test::testRoot()).constData(), 0755);
    }

    // Each call writes a new file, mas-1, mas-2 and so on, so a test can hold several scripts.
    // EXPECT is used because a fatal assertion can't stand in a function that returns a value.
    QString tool(const QByteArray &script)
    {
        const QString path = test::testRoot() + u"/tools/mas-"_s + QString::number(++m_tools);
        EXPECT_TRUE(test::writeFile(path, "#!/bin/sh\n" + script));
        ::chmod(QFile::encodeName(path).constData(), 0755);
        ::chmod(QFile::encodeName(test::testRoot() + u"/tools"_s).constData(), 0755);
        return path;
    }

    std::vector<Sent> sentSoFar()
    {
        // Returns a copy, so callers can go through the reports without holding the lock.
        const std::lock_guard lock(sentLock);
        return sent;
    }

    // Cancels the run of `storeID` once `events` progress reports have come, from another
    // thread as the app's cancel would; answers what the cancel said.
    std::thread cancelAfter(size_t events, qint64 storeID, std::atomic<int> &answer)
    {
        // Looks every 10 ms, at most 1000 times, so after about 10 seconds it cancels even if no
        // report came and the test fails instead of hanging. `answer` is captured by reference and
        // must outlive the thread, so join before reading it; its starting value of -1 means that
        // no answer has come.
        return std::thread([this, events, storeID, &answer] {
            for (int wait = 0; wait < 1000 && sentSoFar().size() < events; ++wait)
                std::this_thread::sleep_for(10ms);
            answer = launcher.runs->cancel(storeID) ? 1 : 0;
        });
    }

private:
    int m_tools = 0;
};

} // namespace

TEST_F(StoreToolRun, TheToolRunsAsTheUserWithOnlyItsOwnEnvironment)
{
    const auto ran = runStoreTool(launcher, u"/usr/bin/env"_s, {}, user, progress, 4);
    ASSERT_TRUE(ran) << ran.error().message.toStdString();
    EXPECT_EQ(ran->status, 0);
    // The order is the launcher's shell's; the entries are all there is.
    QStringList variables = ran->output.split(u'\n', Qt::SkipEmptyParts);
    // Sorted because the order isn't fixed. Comparing the whole list also catches a variable that
    // leaked in from the test's own environment.
    variables.sort();
    const QStringList expected{
        u"HOME=/nonexistent"_s,
        u"LOGNAME=nobody"_s,
        u"MAS_NO_AUTO_INDEX=1"_s,
        u"PATH=/usr/bin:/bin:/usr/sbin:/sbin"_s,
        u"SUDO_GID=%1"_s.arg(user.gid),
        u"SUDO_UID=%1"_s.arg(user.uid),
        u"SUDO_USER=nobody"_s,
        u"TERM=xterm"_s,
        u"USER=nobody"_s,
    };
    EXPECT_EQ(variables.join(u' ').toStdString(), expected.join(u' ').toStdString());

    // A tool that fails is still a run that took place: the result holds a value, and the exit
    // code 3 is in its status.
    const auto who =
        runStoreTool(launcher, tool("id -u; id -g; exit 3\n"), {u"update"_s, u"--force"_s}, user, progress, 4);
    ASSERT_TRUE(who);
    EXPECT_EQ(who->output, u"%1\n%2\n"_s.arg(user.uid).arg(user.gid));
    EXPECT_EQ(who->status, 3);
    EXPECT_FALSE(launcher.runs->cancel(4)) << "the ended run is no longer registered";
}

TEST_F(StoreToolRun, ProgressReachesTheCallerAsTheToolDrawsIt)
{
    // The script echoes its arguments, so the output shows that "update" and "42" arrive in that
    // order. The doubled percent signs are printf's way to print one.
    const QString script = tool("echo \"==> Downloading $2 ($1)\"\n"
                                "printf '\\033[2K\\033[0G# 10%%\\033[2K\\033[0G## 50%%'; sleep 0.2\n"
                                "printf '\\033[2K\\033[0G### 100%%\\r\\n==> Installed Quill'\n");
    const auto ran = runStoreTool(launcher, script, {u"update"_s, u"42"_s}, user, progress, 42);
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->status, 0);
    EXPECT_TRUE(ran->finished) << "from the last line, which had no line break";
    EXPECT_FALSE(ran->downloadIncomplete);
    EXPECT_FALSE(ran->cancelled);
    EXPECT_EQ(ran->output, u"==> Downloading 42 (update)\n==> Installed Quill\n"_s);
    const std::vector<Sent> reports = sentSoFar();
    // The "Downloading" line gives 0, then the three redraws give 0.1, 0.5 and 1. The "Installed"
    // line has no line break, so it is read only when the run ends, which sets `finished` without
    // a report.
    ASSERT_EQ(reports.size(), 4u) << "the last line's event is not sent";
    const double expected[][2] = {{1, 0}, {1, 0.1}, {1, 0.5}, {1, 1}};
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].storeID, 42);
        EXPECT_EQ(reports[i].phase, qint64(expected[i][0])) << i;
        EXPECT_DOUBLE_EQ(reports[i].fraction, expected[i][1]) << i;
    }
}

TEST_F(StoreToolRun, ASilentToolIsStoppedUnlessItIsInstalling)
{
    // Looks every 100 ms and allows 2 seconds of silence, so the first script is stopped long
    // before its 30 second sleep is over.
    launcher.watch = {100ms, 2s};
    const auto started = std::chrono::steady_clock::now();
    const auto silent =
        runStoreTool(launcher, tool("echo '==> Downloading Quill'\nexec sleep 30\n"), {}, user, progress, 5);
    ASSERT_TRUE(silent);
    // The status follows the shell's way of reporting a signal: 128 plus 15 for SIGTERM, so 143.
    EXPECT_EQ(silent->status, 128 + SIGTERM);
    EXPECT_TRUE(silent->downloadIncomplete);
    // A stop for silence is not a cancel, though both end the tool early.
    EXPECT_FALSE(silent->cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);

    const auto installing = runStoreTool(
        launcher, tool("echo '==> Installing Quill'\nsleep 1\necho '==> Installed Quill'\n"), {}, user, progress, 5);
    ASSERT_TRUE(installing);
    EXPECT_EQ(installing->status, 0);
    EXPECT_TRUE(installing->finished);
}

TEST_F(StoreToolRun, ACancelStopsTheDownloadButNotTheInstall)
{
    std::atomic<int> answer = -1;
    // Started before the run, as runStoreTool() blocks. It waits for the first report, which comes
    // from the "Downloading" line and shows that the run has begun.
    std::thread cancel = cancelAfter(1, 6, answer);
    const auto cancelled = runStoreTool(
        launcher, tool("echo '==> Downloading Quill'\ntrap 'echo Error: interrupted; exit 1' TERM\nsleep 30 & wait\n"),
        {}, user, progress, 6);
    cancel.join();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(cancelled->cancelled);
    // The error is printed by the trap after the signal, so output has to be read until the tool
    // has really ended.
    EXPECT_EQ(cancelled->output, u"==> Downloading Quill\nError: interrupted\n"_s);

    // Without this the report of the first run would meet the count at once, and the cancel could
    // arrive before the second run is registered.
    sent.clear();
    answer = -1;
    cancel = cancelAfter(1, 7, answer);
    const auto installed = runStoreTool(
        launcher, tool("echo '==> Installing Quill'\nsleep 1\necho '==> Installed Quill'\n"), {}, user, progress, 7);
    cancel.join();
    ASSERT_TRUE(installed);
    // The "Installing" line has marked the run by now, so the cancel is turned down and the script
    // ends normally.
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(installed->cancelled);
    EXPECT_EQ(installed->status, 0);
}

TEST_F(StoreToolRun, ALauncherThatCannotStartRegistersNothing)
{
    launcher.launcher = test::testRoot() + u"/missing/launchctl"_s;
    const auto ran = runStoreTool(launcher, tool("exit 0\n"), {}, user, progress, 8);
    // Unlike a tool that exits with an error, a launcher that can't start gives an error in place
    // of a result.
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error(), HelperError::refused(u"Quillmoss couldn't start the App Store update."_s));
    EXPECT_FALSE(launcher.runs->cancel(8));
}
