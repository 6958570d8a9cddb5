/*
 * Checks how running copies of an app are found, asked to quit, swept up and started again, using
 * real processes made from copies of `sleep` placed inside test bundles. A test builds a bundle,
 * starts a Child from it and waits until the process table shows it before acting, since a new
 * process may not be visible at once. Quits that must really happen use the system clock; timeouts
 * and cancelled waits use the fake clock, advanced by hand while Qt events are processed. How a
 * child ended, and by which signal, is the main evidence of what the code did.
 */
#include "download/SparkleInstallRunningApps.h"

#include "core/Clock.h"
#include "download/DownloadLog.h"
#include "platform/RunningApps.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/FakeClock.h"
#include "support/FakeWindowList.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

#include <signal.h>
#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using InstallFailure = SparkleInstall::Failure;
using SparkleInstall::QuitError;

namespace {

// Fixed because messages are compared as whole English sentences.
const QLocale english(QLocale::English, QLocale::UnitedStates);

QString applications()
{
    return systemRoot() + u"/Applications"_s;
}

// Puts a copy of `sleep` at `executable`, so a process started from it runs from there.
void placeSleeper(const QString &executable)
{
    // The canonical path follows links to the real binary and is empty when nothing was found,
    // which the next assertion catches.
    const QString sleep = QFileInfo(QStandardPaths::findExecutable(u"sleep"_s)).canonicalFilePath();
    ASSERT_FALSE(sleep.isEmpty());
    QDir().mkpath(QFileInfo(executable).absolutePath());
    // QFile::copy refuses to overwrite, so whatever is at the path has to go first.
    QFile::remove(executable);
    ASSERT_TRUE(QFile::copy(sleep, executable));
}

// A bundle in `folder` whose executable is `sleep`, with the Info.plist keys given.
QString sleeperBundle(const QString &name, const PropertyValue::Dictionary &keys = {},
                      const QString &folder = applications())
{
    AppBundleBuilder builder(name);
    // The identifier depends on the name alone, so bundles of the same name in two folders share
    // it, as the test with two copies needs.
    builder.identifier(u"com.example."_s + name);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        builder.set(it.key(), it.value());
    const QString bundle = builder.build(folder);
    // Done after build(), so that sleep takes the place of any executable the builder left there.
    placeSleeper(bundle + u"/Contents/MacOS/"_s + name);
    return bundle;
}

// A process of the test that runs `executable` for a minute, ignoring SIGTERM if asked.
class Child
{
public:
    explicit Child(const QString &executable, bool ignoreTerm = false)
    {
        m_process.setProgram(executable);
        m_process.setArguments({u"60"_s});
        // The modifier runs in the child before the program is loaded, and an ignored signal stays
        // ignored across exec, so sleep itself then ignores SIGTERM. It must be set before
        // start().
        if (ignoreTerm)
            m_process.setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
        m_process.start();
        // Non-fatal, because GoogleTest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(m_process.waitForStarted()) << executable.toStdString();
        // Stored because QProcess reports 0 once the process is no longer running, while ended()
        // still needs the number.
        m_pid = pid_t(m_process.processId());
    }
    ~Child()
    {
        // SIGKILL cannot be ignored, so children that ignore SIGTERM go too; the wait then
        // collects them and leaves no zombie.
        m_process.kill();
        m_process.waitForFinished();
    }

    pid_t pid() const { return m_pid; }
    // Signal 0 sends nothing and only asks whether the process exists. A dead child that has not
    // been collected yet still exists, so a zombie counts as ended as well.
    bool ended() const { return ::kill(pid(), 0) != 0 || isZombie(); }
    // Ended by a signal, and by which.
    std::optional<int> signalled()
    {
        // Waits up to ten seconds. An empty result means that the process is still running or that
        // it exited by itself.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(10'000))
            return std::nullopt;
        if (m_process.exitStatus() != QProcess::CrashExit)
            return std::nullopt;
        // After a death by signal, QProcess gives the signal's number here on Unix, which is why
        // callers compare it with SIGTERM or SIGKILL.
        return m_process.exitCode();
    }
    QProcess &process() { return m_process; }

private:
    bool isZombie() const
    {
        const QByteArray stat = readFile(u"/proc/%1/stat"_s.arg(pid()));
        // The command name stands in parentheses and may contain ")" itself, so the last one is
        // taken. In "123 (sleep) Z 1" the state is the character two places after it. Without a
        // ")", the process is not called a zombie.
        const qsizetype close = stat.lastIndexOf(')');
        return close >= 0 && stat.mid(close + 2, 1) == "Z";
    }

    QProcess m_process;
    pid_t m_pid = 0;
};

// The running-app operations over the real process table, a window list of the test's, and
// the system clock or a fake one.
class RunningAppsTest : public ::testing::Test
{
protected:
    // The clock is chosen per call, so one test can quit in real time first and in fake time
    // afterwards.
    SparkleInstall::AppProcesses processes(Clock &clock) { return {*apps, windows, clock}; }

    std::unique_ptr<RunningApps> apps = RunningApps::processTable();
    FakeWindowList windows;
    FakeClock fakeClock;
};

QString describe(const Result<void, QuitError> &result)
{
    if (result)
        return u"quit"_s;
    if (const auto *failure = std::get_if<InstallFailure>(&result.error()))
        return failure->errorDescription(english);
    return u"cancelled"_s;
}

} // namespace

TEST(RunningApplicationMatch, TheBundleAndWhatRunsInsideItMatchNeverTheIdentifierAlone)
{
    const QString example = applications() + u"/Example.app"_s;
    QDir().mkpath(example + u"/Contents/MacOS"_s);
    // "ExampleX.app" begins with the same letters as "Example", which catches a match made on a
    // bare string prefix.
    QDir().mkpath(applications() + u"/ExampleX.app/Contents/MacOS"_s);
    const QString link = testRoot() + u"/Linked.app"_s;
    ASSERT_TRUE(QFile::link(example, link));
    const QString homeCopy = testHome() + u"/Applications/Example.app"_s;

    const struct {
        const char *name;
        // Filled in as process number, bundle path, executable path and identifier, with nullopt
        // for what a process does not reveal.
        RunningApplication application;
        QString bundle;
        bool matches;
    } cases[] = {
        {"the bundle", {1, example, example + u"/Contents/MacOS/Example"_s, u"com.example.app"_s}, example, true},
        {"a helper bundle inside",
         {2, example + u"/Contents/Helpers/Tool.app"_s, std::nullopt, u"com.example.tool"_s},
         example,
         true},
        {"a tool under Contents, another identifier",
         {3, std::nullopt, example + u"/Contents/Helpers/tool"_s, u"com.example.tool"_s},
         example,
         true},
        {"a copy of the same app in another folder",
         {4, homeCopy, homeCopy + u"/Contents/MacOS/Example"_s, u"com.example.app"_s},
         example,
         false},
        {"moved away while running",
         {5, testRoot() + u"/Trash/Example.app"_s, std::nullopt, u"com.example.app"_s},
         example,
         false},
        {"a name that extends this one",
         {6, applications() + u"/ExampleX.app"_s, applications() + u"/ExampleX.app/Contents/MacOS/ExampleX"_s,
          u"com.example.app"_s},
         example,
         false},
        {"a path with .. and a trailing slash",
         {7, example, std::nullopt, std::nullopt},
         applications() + u"/Sub/../Example.app/"_s,
         true},
        {"through a link", {8, example, std::nullopt, std::nullopt}, link, true},
        // No bundle path: nothing matches, never the working folder nor the identifier.
        {"no bundle", {9, QDir::currentPath() + u"/Tool.app"_s, std::nullopt, u"com.example.app"_s}, QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SparkleInstall::runningApplicationMatches(c.application, QUrl::fromLocalFile(c.bundle)), c.matches)
            << c.name;
}

TEST_F(RunningAppsTest, AnAppRunningFromItsBundleIsQuitBySigterm)
{
    const QString bundle = sleeperBundle(u"Example"_s);
    Child app(bundle + u"/Contents/MacOS/Example"_s);
    const QUrl url = QUrl::fromLocalFile(bundle);
    // Polls the process table: that the child has started does not yet mean that it is seen as
    // this app.
    ASSERT_TRUE(eventually([&] { return SparkleInstall::isAppRunning(url, *apps); }));

    // Uses the real clock, because a real process needs real time to exit.
    const auto quit = settle(SparkleInstall::quitApp(processes(Clock::system()), url, std::nullopt));
    EXPECT_EQ(describe(quit), u"quit"_s);
    EXPECT_EQ(app.signalled(), SIGTERM);
    EXPECT_FALSE(SparkleInstall::isAppRunning(url, *apps));

    // Nothing running: the quit answers at once.
    EXPECT_EQ(describe(settle(SparkleInstall::quitApp(processes(fakeClock), url, std::nullopt))), u"quit"_s);
    // No sleep was asked for, so the quit returned before its first wait; nobody advances the fake
    // clock here.
    EXPECT_TRUE(fakeClock.sleepsAsked().empty());
}

TEST_F(RunningAppsTest, OfTwoCopiesOnlyTheOneInTheBundleCountsAndIsQuit)
{
    // The same app, identifier and all, in /Applications and in ~/Applications.
    const QString system = sleeperBundle(u"Example"_s);
    const QString home = sleeperBundle(u"Example"_s, {}, testHome() + u"/Applications"_s);
    const QUrl systemUrl = QUrl::fromLocalFile(system);
    Child homeCopy(home + u"/Contents/MacOS/Example"_s);
    ASSERT_TRUE(eventually([&] { return SparkleInstall::isAppRunning(QUrl::fromLocalFile(home), *apps); }));
    // The identifiers are equal, so only the path can tell the copies apart.
    EXPECT_FALSE(SparkleInstall::isAppRunning(systemUrl, *apps));
    // Succeeds because nothing runs from this bundle, and must not reach for the copy in the home
    // folder.
    EXPECT_EQ(describe(settle(SparkleInstall::quitApp(processes(Clock::system()), systemUrl, std::nullopt))),
              u"quit"_s);
    EXPECT_FALSE(homeCopy.ended());

    Child systemCopy(system + u"/Contents/MacOS/Example"_s);
    ASSERT_TRUE(eventually([&] { return SparkleInstall::isAppRunning(systemUrl, *apps); }));
    EXPECT_EQ(describe(settle(SparkleInstall::quitApp(processes(Clock::system()), systemUrl, std::nullopt))),
              u"quit"_s);
    EXPECT_EQ(systemCopy.signalled(), SIGTERM);
    EXPECT_FALSE(homeCopy.ended());
}

TEST_F(RunningAppsTest, AnAppThatIgnoresTheRequestFailsAtSixtySecondsNotBefore)
{
    const QString bundle = sleeperBundle(u"Example"_s);
    const QUrl url = QUrl::fromLocalFile(bundle);
    // Both passes are alike until the last step: in the first the app never quits, in the second
    // it dies just before the deadline.
    for (const bool quitsLate : {false, true}) {
        Child app(bundle + u"/Contents/MacOS/Example"_s, true);
        ASSERT_TRUE(eventually([&] { return SparkleInstall::isAppRunning(url, *apps); }));
        const auto start = fakeClock.monotonicNow();
        // Shared by the loop and the coroutine, so neither depends on how long the other lives.
        auto result = std::make_shared<std::optional<Result<void, QuitError>>>();
        // The lambda captures nothing and takes the task and the slot as parameters. Parameters
        // are kept in the coroutine's frame, whereas captures would live in the temporary lambda,
        // which is gone at the end of this statement while the wait still goes on.
        auto waiting = [](QCoro::Task<Result<void, QuitError>> task,
                          std::shared_ptr<std::optional<Result<void, QuitError>>> into) -> QCoro::Task<void> {
            into->emplace(co_await task);
        }(SparkleInstall::quitApp(processes(fakeClock), url, std::nullopt), result);

        // The limit of 61 seconds is one past the expected end, so a quit that never answers fails
        // the test instead of hanging it.
        while (!*result && fakeClock.monotonicNow() - start < 61s) {
            fakeClock.advance(50ms);
            // Lets work that became due when the clock moved run before the time is looked at
            // again.
            QCoreApplication::processEvents();
            // Reached exactly once, as 1,199 steps of 50 ms make 59,950 ms. The events of that
            // step have already been processed, so only the check at 60 seconds can notice the
            // death.
            if (quitsLate && fakeClock.monotonicNow() - start == 59'950ms) {
                app.process().kill();
                // The kill takes real time, so the fake clock stands still until the process is
                // gone.
                ASSERT_TRUE(eventually([&] { return app.ended(); }));
            }
        }
        ASSERT_TRUE(*result);
        // Both passes end at exactly 60 seconds: an app that is gone by then counts as quit, so
        // the process is looked at once more before the wait is declared failed.
        EXPECT_EQ(fakeClock.monotonicNow() - start, 60s) << quitsLate;
        EXPECT_EQ(describe(**result),
                  quitsLate ? u"quit"_s : u"Example didn’t quit in time. Quit it, then update again."_s);
        // Asked, never forced.
        EXPECT_EQ(app.ended(), quitsLate);
    }
}

TEST_F(RunningAppsTest, ACancelledWaitEndsAtOnceAndSignalsNothingMore)
{
    const QString bundle = sleeperBundle(u"Example"_s);
    // A second executable in the bundle, so the cancelled wait can be checked against a helper as
    // well as the app.
    placeSleeper(bundle + u"/Contents/Helpers/helper"_s);
    const QUrl url = QUrl::fromLocalFile(bundle);
    Child app(bundle + u"/Contents/MacOS/Example"_s, true);
    Child helper(bundle + u"/Contents/Helpers/helper"_s, true);
    ASSERT_TRUE(eventually([&] { return SparkleInstall::isAppRunning(url, *apps); }));

    CancelSource cancel;
    auto result = std::make_shared<std::optional<Result<void, QuitError>>>();
    auto waiting = [](QCoro::Task<Result<void, QuitError>> task,
                      std::shared_ptr<std::optional<Result<void, QuitError>>> into) -> QCoro::Task<void> {
        into->emplace(co_await task);
    }(SparkleInstall::quitApp(processes(fakeClock), url, std::nullopt, cancel.get_token()), result);
    fakeClock.advance(1s);
    QCoreApplication::processEvents();
    // One second is far short of the limit and the app ignores SIGTERM, so the quit must still be
    // waiting.
    EXPECT_FALSE(*result);
    cancel.request_stop();
    // The fake clock is not advanced after the stop, so only the token can end this wait.
    ASSERT_TRUE(eventually([&] { return result->has_value(); }));
    EXPECT_EQ(describe(**result), u"cancelled"_s);
    // Both children ignore SIGTERM, so these two lines show that neither was forced to end.
    EXPECT_FALSE(app.ended());
    EXPECT_FALSE(helper.ended());

    // Called off before it began: nobody is asked to quit.
    Child untouched(bundle + u"/Contents/Helpers/helper"_s);
    // Reuses the token that was stopped above. This child leaves SIGTERM at its default, so a
    // single request would be enough to end it.
    EXPECT_EQ(describe(settle(SparkleInstall::quitApp(processes(fakeClock), url, std::nullopt, cancel.get_token()))),
              u"cancelled"_s);
    // A quit asked for would have been signalled before the answer came, and the first signal
    // that ends a process is the one its exit shows: ended now, it tells whether one came earlier.
    untouched.process().kill();
    EXPECT_EQ(untouched.signalled(), SIGKILL);
}

TEST_F(RunningAppsTest, TheSweepEndsWhatRunsInsideTheBundleOnly)
{
    const QString bundle = sleeperBundle(u"Example"_s);
    placeSleeper(bundle + u"/Contents/Helpers/helper"_s);
    // A neighbour whose name extends "Example", to show that the sweep compares whole path
    // components.
    const QString neighbour = sleeperBundle(u"ExampleX"_s);
    Child helper(bundle + u"/Contents/Helpers/helper"_s);
    Child other(neighbour + u"/Contents/MacOS/ExampleX"_s);

    // The sweep runs in a copy of this program inside the bundle: it must not end itself.
    const QString self = bundle + u"/Contents/MacOS/Quillmoss"_s;
    // A hard link makes the program's own path lie inside the bundle, where a symbolic link would
    // lead back to the original. Linking fails across file systems, for example, and then a full
    // copy is made.
    if (::link(QFile::encodeName(ownExecutable()).constData(), QFile::encodeName(self).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(ownExecutable(), self));
    }
    QProcess sweeper;
    sweeper.start(self, {u"--quillmoss-sweep"_s, bundle});
    ASSERT_TRUE(sweeper.waitForFinished(30'000));
    // A normal exit with code 0 shows that the sweeper neither signalled itself nor failed.
    EXPECT_EQ(sweeper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sweeper.exitCode(), 0);

    EXPECT_EQ(helper.signalled(), SIGTERM);
    EXPECT_FALSE(other.ended());
}

TEST_F(RunningAppsTest, AnAccessoryAppIsQuitButShowsNoWindow)
{
    // LSUIElement marks an app that runs without a Dock icon, and LSBackgroundOnly one without any
    // interface; the two are treated differently below.
    const QString agent = sleeperBundle(u"Agent"_s, {{u"LSUIElement"_s, true}});
    const QString regular = sleeperBundle(u"Regular"_s);
    const QString daemon = sleeperBundle(u"Daemon"_s, {{u"LSBackgroundOnly"_s, true}});
    Child agentProcess(agent + u"/Contents/MacOS/Agent"_s);
    Child regularProcess(regular + u"/Contents/MacOS/Regular"_s);
    Child daemonProcess(daemon + u"/Contents/MacOS/Daemon"_s);
    const auto url = [](const QString &path) { return QUrl::fromLocalFile(path); };
    ASSERT_TRUE(eventually([&] { return SparkleInstall::isAppRunning(url(agent), *apps); }));
    // A background-only bundle is not reported as a running app, although its process was started
    // like the others.
    EXPECT_FALSE(SparkleInstall::isAppRunning(url(daemon), *apps));

    // Windows are given as owner, layer, width and height. 100 by 100 is enough, but 99 by 800 is
    // not despite its larger area, so the width is tested by itself.
    const struct {
        const char *name;
        WindowList::Window window;
        bool shows;
    } windowCases[] = {
        {"large enough", {regularProcess.pid(), 0, 100, 100}, true},
        {"99 points wide", {regularProcess.pid(), 0, 99, 800}, false},
        {"not on the ordinary layer", {regularProcess.pid(), 3, 800, 800}, false},
        {"another process's", {agentProcess.pid() + 100000, 0, 800, 800}, false},
    };
    for (const auto &c : windowCases) {
        // One window at a time, so each answer depends on that window alone.
        windows.windows = {c.window};
        EXPECT_EQ(SparkleInstall::hasVisibleWindow(url(regular), *apps, windows), c.shows) << c.name;
    }
    windows.windows = {{agentProcess.pid(), 0, 800, 800}};
    // The window is large and on layer 0, so the refusal comes from the kind of app that owns it.
    EXPECT_FALSE(SparkleInstall::hasVisibleWindow(url(agent), *apps, windows));
    // The regular app's large window is supplied as well, so the negative answer below comes from
    // the unreadable list, not from an empty one.
    windows.readable = false;
    windows.windows = {{regularProcess.pid(), 0, 800, 800}};
    EXPECT_FALSE(SparkleInstall::hasVisibleWindow(url(regular), *apps, windows));
    // Here no window list can be read, so every running app is taken to show one.
    EXPECT_TRUE(SparkleInstall::hasVisibleWindow(url(regular), *apps, *WindowList::system()));

    // The agent counts as running and is asked to quit like any other app, even though it never
    // shows a window.
    EXPECT_EQ(describe(settle(SparkleInstall::quitApp(processes(Clock::system()), url(agent), u"Agent"_s))), u"quit"_s);
    EXPECT_EQ(agentProcess.signalled(), SIGTERM);
}

TEST_F(RunningAppsTest, RelaunchStartsTheBundlesExecutable)
{
    const QString started = testRoot() + u"/started"_s;
    const QString app = AppBundleBuilder(u"Example"_s)
                            .executableBytes("#!/bin/sh\necho started > '" + QFile::encodeName(started) + "'\n")
                            .build(applications());
    // The script is run directly, so its owner needs execute permission.
    QFile::setPermissions(app + u"/Contents/MacOS/Example"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SparkleInstall::relaunchApp(QUrl::fromLocalFile(app), *apps);
    // The relaunched script runs on its own, so the result is polled. The content is compared, not
    // the file's existence, because the shell creates the file before echo writes to it.
    ASSERT_TRUE(eventually([&] { return readFile(started) == "started\n"; }));

    // Capturing starts after the successful relaunch, so the message found below belongs to the
    // missing bundle.
    LogCapture log;
    // A missing bundle is reported through the log alone: the call returns nothing that a caller
    // could test.
    SparkleInstall::relaunchApp(QUrl::fromLocalFile(applications() + u"/Gone.app"_s), *apps);
    EXPECT_TRUE(log.contains(lcDownload(), QtCriticalMsg, u"Cannot relaunch missing app at"));
}
