/*
 * Checks how ToolShell::run starts a program, collects its two streams, limits its time and builds
 * its environment. Most tests hand small scripts to the real /bin/sh through runShell and compare
 * the returned Output, while the environment test runs a fake tool that records what it was given.
 * An empty optional means that the program could not start or ran out of time; a program that
 * ended, even by a signal, gives an Output. Scripts that outlive their answer write their process
 * id to a file, by which the tests find the process group again.
 */
#include "platform/SystemPaths.h"
#include "support/FakeLoginShell.h"
#include "support/FakeTools.h"
#include "support/Printers.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"
#include "tools/ToolShell.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <optional>

using namespace quillmoss;

namespace {

using Output = ToolShell::Output;

const QString sh = QStringLiteral("/bin/sh");

// Passes no search path and no overrides, so the script gets this program's own environment and no
// login shell is started. The time-out is in seconds, and 20 is meant to be out of reach for
// scripts that are expected to finish.
std::optional<Output> runShell(ToolShell &shell, const QString &script, double timeout = 20)
{
    return QCoro::waitFor(shell.run(sh, {QStringLiteral("-c"), script}, std::nullopt, {}, timeout));
}

// Wraps the path in single quotes for use inside a sh script, so spaces and dollar signs are taken
// literally. The path itself must not contain a single quote, which would end the quoting.
QString quoted(const QString &path)
{
    return u'\'' + path + u'\'';
}

// Gives 0 when the file is missing or its line is not finished. The closing line feed, which echo
// writes last, tells a whole number from a partly written one: "412" gives 0, "4123" with its line
// feed gives 4123.
pid_t recordedPid(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    return text.endsWith('\n') ? static_cast<pid_t>(text.trimmed().toLong()) : 0;
}

// Signal 0 delivers nothing and just asks whether the target exists, and the minus sign addresses
// the whole process group. ESRCH means that no member is left, whereas another error, such as a
// missing permission, would mean that something is still there.
bool groupIsGone(pid_t group)
{
    return ::kill(-group, 0) != 0 && errno == ESRCH;
}

} // namespace

// The script prints 10,000,000 bytes, more than the 8,388,608 that are kept. The rest still has to
// be read: if reading stopped at the limit, head would block on a full pipe and never reach its
// exit status of 0. That status is the pipeline's, since sh reports the last command's.
TEST(ToolShellRun, KeepsTheFirstEightMebibytesOfAFloodAndTheStatus)
{
    ToolShell shell{SystemPaths()};
    // Lines of "0123456789", so where the kept part ends can be checked, not just its size.
    const std::optional<Output> output =
        runShell(shell, QStringLiteral("/usr/bin/yes 0123456789 | /usr/bin/head -c 10000000"));
    ASSERT_TRUE(output);
    EXPECT_EQ(output->status, 0);
    ASSERT_EQ(output->standardOutput.size(), 8'388'608);
    QByteArray expected;
    // The loop adds whole lines of 11 bytes and so runs past the limit: 762,601 lines make
    // 8,388,611 bytes. Truncating takes 3 off, and the expected text ends in "01234567".
    expected.reserve(8'388'608 + 11);
    while (expected.size() < 8'388'608)
        expected.append("0123456789\n");
    expected.truncate(8'388'608);
    // Compared as a bool, because EXPECT_EQ would print both 8 MiB buffers on a mismatch.
    EXPECT_TRUE(output->standardOutput == expected);
    EXPECT_TRUE(output->standardError.isEmpty());
}

// The shell exits at once, but its background child still holds the output stream. Reading goes on
// for about a second after the exit, long enough for "late" at 0.2 s but not for the child's end
// at 5.2 s.
TEST(ToolShellRun, ReadsWhatABackgroundChildWritesWithinASecondOfTheExit)
{
    ToolShell shell{SystemPaths()};
    const QString leaderFile = test::testRoot() + QStringLiteral("/leader");
    QElapsedTimer clock;
    clock.start();
    const std::optional<Output> output =
        runShell(shell, QStringLiteral("echo $$ > %1; (/usr/bin/sleep 0.2; echo late; /usr/bin/sleep 5) & echo first")
                            .arg(quoted(leaderFile)));
    // Taken before the cleanup and the checks, so it measures just the run. The kill that follows
    // ends the child still sleeping, and it comes ahead of the assertions because a failed ASSERT
    // leaves the test at once.
    const qint64 elapsed = clock.elapsed();
    ::kill(-recordedPid(leaderFile), SIGKILL);

    ASSERT_TRUE(output);
    EXPECT_EQ(output->status, 0);
    EXPECT_EQ(output->standardOutput, QByteArray("first\nlate\n"));
    // The bound is a little under the full second to leave room for timer differences.
    EXPECT_GE(elapsed, 900) << "answered before the window closed";
    EXPECT_LT(elapsed, 4000) << "waited for the child holding the stream";
}

TEST(ToolShellRun, AnswersNothingForAToolThatCannotRunOrOutlivesItsTimeOut)
{
    const QString leaderFile = test::testRoot() + QStringLiteral("/sleeper");
    // exec replaces the shell with sleep under the same process id, so the number written to the
    // file is also that of the running tool.
    const QString sleeper = QStringLiteral("echo $$ > %1; exec /usr/bin/sleep 30").arg(quoted(leaderFile));
    struct Case {
        const char *name;
        QString executable;
        QStringList arguments;
        double timeout;
        // Set where the script runs long enough to have written its process id, so that the end of
        // its group can be checked.
        bool startsGroup;
    };
    // Two seconds give the script time to write its id before it is ended. A time-out of 0 or less
    // must give no answer straight away. The last two rows have 20 seconds, so an answer within 5
    // can only come from the failed start.
    const Case cases[] = {
        {"past its time-out", sh, {QStringLiteral("-c"), sleeper}, 2, true},
        {"a time-out of 0", sh, {QStringLiteral("-c"), sleeper}, 0, false},
        {"a negative time-out", sh, {QStringLiteral("-c"), sleeper}, -1, false},
        {"a missing executable", test::testRoot() + QStringLiteral("/no-such-tool"), {}, 20, false},
        {"a folder", test::testRoot(), {}, 20, false},
    };
    ToolShell shell{SystemPaths()};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A process id left by the row before would be taken for this row's.
        QFile::remove(leaderFile);
        QElapsedTimer clock;
        clock.start();
        const std::optional<Output> output =
            QCoro::waitFor(shell.run(c.executable, c.arguments, std::nullopt, {}, c.timeout));
        EXPECT_FALSE(output);
        EXPECT_LT(clock.elapsed(), 5000) << "the answer waited for the tool";
        if (!c.startsGroup)
            continue;
        // Ended, not left behind: a brew left running would hold Homebrew's lock.
        const pid_t leader = recordedPid(leaderFile);
        // Must be checked first: kill with process id 0 addresses the caller's own group, so a 0
        // would make groupIsGone ask about this test program.
        ASSERT_GT(leader, 0);
        // The answer may arrive before the group has ended, hence the wait. qWaitFor keeps the
        // event loop running meanwhile, so work that depends on it can go on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return groupIsGone(leader); }, 5000));
    }
}

// Gives PATH and SHARED a different value in each layer, so the value the probe sees names the
// layer that won.
TEST(ToolShellRun, EnvironmentTakesOursThenTheLoginShellsAndPathThenTheCallersOverrides)
{
    test::FakeTools tools;
    // Added before PATH changes: making a fake tool looks its utilities up on PATH.
    const QString probe = tools.add(QStringLiteral("probe"));
    test::ScopedEnv shellVariable("SHELL",
                                  test::fakeLoginShell(tools, {"PATH=/login/bin", "SHARED=login", "LOGIN_ONLY=yes"}));
    test::ScopedEnv shared("SHARED", QStringLiteral("app"));
    test::ScopedEnv appPath("PATH", QStringLiteral("/app/bin"));
    struct Case {
        const char *name;
        std::optional<QString> searchPath;
        ToolShell::Environment overrides;
        QString path;
        QString sharedValue;
        bool hasLoginOnly;
    };
    // SHARED is "app" in this program, "login" in the login shell and "caller" in an override,
    // each beating the one before. The login PATH, /login/bin, is expected in no row: a search
    // path replaces it, and without a search path the login variables are not used at all.
    const Case cases[] = {
        {"a search path brings the login variables and sets PATH",
         QStringLiteral("/search:/bin"),
         {},
         QStringLiteral("/search:/bin"),
         QStringLiteral("login"),
         true},
        {"the caller's PATH beats the search path",
         QStringLiteral("/search:/bin"),
         {{QStringLiteral("PATH"), QStringLiteral("/mine")}},
         QStringLiteral("/mine"),
         QStringLiteral("login"),
         true},
        {"the caller's value beats the login value",
         QStringLiteral("/search"),
         {{QStringLiteral("SHARED"), QStringLiteral("caller")}},
         QStringLiteral("/search"),
         QStringLiteral("caller"),
         true},
        {"without a search path the login shell plays no part",
         std::nullopt,
         {},
         QStringLiteral("/app/bin"),
         QStringLiteral("app"),
         false},
        {"without a search path the caller's variables still apply",
         std::nullopt,
         {{QStringLiteral("PATH"), QStringLiteral("/mine")}},
         QStringLiteral("/mine"),
         QStringLiteral("app"),
         false},
    };
    ToolShell shell{SystemPaths()};
    // The login environment is loaded once, up front, so every case below runs with it known.
    EXPECT_EQ(QCoro::waitFor(shell.loginEnvironment()).value(QStringLiteral("LOGIN_ONLY")), QStringLiteral("yes"));
    int call = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QCoro::waitFor(shell.run(probe, {}, c.searchPath, c.overrides, 20)));
        // Calls are numbered from 0 in the order they ran. The assertion above makes sure this run
        // took place, which keeps the counter in step with the recorded calls.
        const QProcessEnvironment seen = tools.environment(QStringLiteral("probe"), call++);
        EXPECT_EQ(seen.value(QStringLiteral("PATH")), c.path);
        EXPECT_EQ(seen.value(QStringLiteral("SHARED")), c.sharedValue);
        EXPECT_EQ(seen.contains(QStringLiteral("LOGIN_ONLY")), c.hasLoginOnly);
        // Everything else is this program's own environment.
        EXPECT_EQ(seen.value(QStringLiteral("HOME")), test::testHome());
    }
    // The load up front is the one call; the five runs add none.
    EXPECT_EQ(tools.calls(QStringLiteral("loginsh")).size(), 1);
}

TEST(ToolShellRun, StatusIsTheExitCodeOrTheEndingSignal)
{
    ToolShell shell{SystemPaths()};
    struct Case {
        QString script;
        int status;
        QByteArray out;
        QByteArray err;
    };
    // An ending signal is reported as its bare number, so SIGKILL gives 9 and not the 137 (128 +
    // 9) a shell would show. What was printed before the kill is kept, even without a line feed.
    const Case cases[] = {
        {QStringLiteral("echo out; echo err >&2; exit 3"), 3, "out\n", "err\n"},
        {QStringLiteral("printf 'half'; kill -s KILL $$"), SIGKILL, "half", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        const std::optional<Output> output = runShell(shell, c.script);
        ASSERT_TRUE(output);
        EXPECT_EQ(output->status, c.status);
        EXPECT_EQ(output->standardOutput, c.out);
        EXPECT_EQ(output->standardError, c.err);
    }
}

TEST(ToolShellOutput, CombinedTextJoinsBothStreamsWithALineFeedAndReplacesBadUtf8)
{
    struct Case {
        QByteArray out;
        QByteArray err;
        QString text;
    };
    // The line feed between the streams is added whatever they hold: two empty streams give "\n",
    // and an output that already ends in one gives an empty line. In the last row the valid pair
    // c3 a9 becomes é, while the lone bytes ff and fe each become U+FFFD.
    const Case cases[] = {
        {"", "", QStringLiteral("\n")},
        {"a", "", QStringLiteral("a\n")},
        {"", "Error: no", QStringLiteral("\nError: no")},
        {"out\n", "err\n", QStringLiteral("out\n\nerr\n")},
        {"caf\xc3\xa9 \xff!", "\xfe", QStringLiteral("café \uFFFD!\n\uFFFD")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ((Output{0, c.out, c.err}.combinedText()), c.text);
    }
}
