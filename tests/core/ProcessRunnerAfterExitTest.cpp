#include "core/ProcessRunner.h"
#include "support/FakeTools.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <ostream>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

QByteArray quotedPath(const QString &path)
{
    return "'" + QFile::encodeName(path) + "'";
}

pid_t recordedPid(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<pid_t>(file.readAll().trimmed().toLong());
}

} // namespace

// A tool may exit while something it started still holds its streams (a daemon, a helper
// finishing a write). QProcess stops reading at the exit; the runner can go on for a while.
TEST(ProcessRunner, ReadsOnAfterTheExitForAsLongAsAskedOrUntilBothStreamsEnd)
{
    struct Case {
        const char *name;
        // Runs in the tool before it exits; whatever it starts in the background inherits both
        // streams.
        QByteArray background;
        std::chrono::milliseconds afterExit;
        QByteArray standardOutput;
        QByteArray standardError;
        qint64 atLeastMs;
        qint64 atMostMs;
    };
    const Case cases[] = {
        {"a late line within the window is kept; the answer waits out the window, not the holder",
         "( /usr/bin/sleep 0.2; echo late; echo late-err >&2; /usr/bin/sleep 5 ) &", 1s, "early\nlate\n", "late-err\n",
         900, 4000},
        {"without a window the answer comes at the exit with what the tool itself wrote",
         "( /usr/bin/sleep 1; echo late; /usr/bin/sleep 5 ) &", 0ms, "early\n", "", 0, 4000},
        {"streams that end before the window closes end the wait", "( /usr/bin/sleep 0.2; echo late ) &", 3s,
         "early\nlate\n", "", 150, 2500},
        {"a tool whose streams end with it answers at once", "", 3s, "early\n", "", 0, 2500},
        {"a background child that let go of the streams holds nothing up", "( /usr/bin/sleep 5 ) >/dev/null 2>&1 &", 3s,
         "early\n", "", 0, 2500},
    };
    test::FakeTools tools;
    const QString leaderFile = test::testRoot() + QStringLiteral("/leader");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRequest request;
        request.program = tools.add(
            QStringLiteral("daemonizing"),
            {.standardOutput = "early\n", .script = "echo $$ > " + quotedPath(leaderFile) + "\n" + c.background});
        request.timeout = 20s;
        request.outputAfterExit = c.afterExit;
        QElapsedTimer clock;
        clock.start();
        const ProcessResult result = QCoro::waitFor(ProcessRunner::run(request));
        const qint64 elapsed = clock.elapsed();

        EXPECT_EQ(result.outcome, ProcessResult::Outcome::exited);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.standardOutput, c.standardOutput);
        EXPECT_EQ(result.standardError, c.standardError);
        EXPECT_GE(elapsed, c.atLeastMs);
        EXPECT_LE(elapsed, c.atMostMs);
        // What the tool left behind is the test's to end.
        if (const pid_t leader = recordedPid(leaderFile); leader > 0)
            ::kill(-leader, SIGKILL);
    }
}
