#include "core/ProcessRunner.h"
#include "support/FakeTools.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

using Outcome = ProcessResult::Outcome;

QByteArray quotedPath(const QString &path)
{
    return test::FakeTools::shellQuoted(QFile::encodeName(path));
}

struct LineRun {
    ProcessResult result;
    QList<QByteArray> lines;
};

LineRun runLines(ProcessRequest request)
{
    LineRun run;
    request.onLine = [&run](const QByteArray &line) { run.lines << line; };
    // Every child here ends by itself; the time-out only keeps a fault from hanging the suite.
    if (!request.timeout)
        request.timeout = 10s;
    run.result = QCoro::waitFor(ProcessRunner::run(std::move(request)));
    return run;
}

} // namespace

TEST(ProcessRunnerLines, EachLineArrivesWhileTheChildStillRuns)
{
    // The child waits for a file that only the receiver of its first line makes: a runner that
    // kept lines until the exit would let it wait until the time-out.
    test::FakeTools tools;
    const QString go = test::testRoot() + QStringLiteral("/go");
    const QString tool =
        tools.add(QStringLiteral("chatty"),
                  {.exitCode = 4,
                   .script = "echo first; until [ -e " + quotedPath(go) + " ]; do " + test::FakeTools::utility("sleep")
                             + " 0.02; done; printf 'err\\n' >&2; printf '\\nwindows\\r\\nlast without newline'"});
    ProcessRequest request;
    request.program = tool;
    request.mergeStreams = true;
    LineRun run;
    request.onLine = [&](const QByteArray &line) {
        run.lines << line;
        if (line == "first")
            QFile(go).open(QIODevice::WriteOnly);
    };
    request.timeout = 10s;
    run.result = QCoro::waitFor(ProcessRunner::run(request));

    EXPECT_EQ(run.result.outcome, Outcome::exited);
    EXPECT_EQ(run.result.exitCode, 4);
    EXPECT_EQ(run.lines, (QList<QByteArray>{"first", "err", "", "windows", "last without newline"}));
    EXPECT_TRUE(run.result.standardOutput.isEmpty()) << "lines are handed over, not kept";
}

TEST(ProcessRunnerLines, ALongLineIsCutAtTheCapAndTheNextLineIsWhole)
{
    struct Case {
        const char *name;
        QByteArray written;
        qsizetype cap;
        QList<QByteArray> lines;
    };
    const QByteArray longLine(40 * 1024, 'x');
    const Case cases[] = {
        {"the default cap of 16 KiB",
         longLine + "\nnext\n",
         ProcessRequest::defaultLineCap,
         {QByteArray(16 * 1024, 'x'), "next"}},
        {"exactly the cap", "abcd\nef\n", 4, {"abcd", "ef"}},
        {"a cut last line without newline", "ab\n0123456789", 4, {"ab", "0123"}},
        {"no output", "", 4, {}},
    };
    test::FakeTools tools;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRequest request;
        request.program = tools.add(QStringLiteral("long"), {.standardOutput = c.written});
        request.lineCap = c.cap;
        const LineRun run = runLines(request);
        EXPECT_EQ(run.result.outcome, Outcome::exited);
        EXPECT_EQ(run.lines, c.lines);
    }
}

TEST(ProcessRunnerLines, StartedHandsOverTheChildsProcessId)
{
    test::FakeTools tools;
    ProcessRequest request;
    request.program = tools.add(QStringLiteral("pid"), {.script = "echo $$"});
    qint64 started = 0;
    request.onStarted = [&](qint64 pid) { started = pid; };
    const LineRun run = runLines(request);
    ASSERT_EQ(run.lines.size(), 1);
    EXPECT_GT(started, 0);
    EXPECT_EQ(run.lines[0].toLongLong(), started);
}

TEST(ProcessRunnerLines, TerminateEndsTheGroupButAnswersWithHowTheChildEnded)
{
    struct Case {
        const char *name;
        QByteArray onTerm; // the child's own handling of SIGTERM, if any
        Outcome outcome;
        int status;
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        {"ended by the signal", {}, Outcome::crashed, SIGTERM, {"running"}},
        {"exits with a status of its own",
         "trap 'echo stopping; exit 7' TERM\n",
         Outcome::exited,
         7,
         {"running", "stopping"}},
    };
    test::FakeTools tools;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The sleep runs in the background, so the shell's trap runs at once; it is in the
        // group and ends with it.
        ProcessRequest request;
        request.program = tools.add(QStringLiteral("silent"),
                                    {.script = c.onTerm + "echo running\n" + test::FakeTools::utility("sleep")
                                               + " 30 &\nwait\n" + test::FakeTools::utility("sleep") + " 30"});
        request.killGrace = 200ms;
        CancelSource terminate;
        request.terminate = terminate.get_token();
        LineRun run;
        request.onLine = [&](const QByteArray &line) {
            run.lines << line;
            if (line == "running")
                terminate.request_stop();
        };
        request.timeout = 10s;
        run.result = QCoro::waitFor(ProcessRunner::run(request));

        EXPECT_EQ(run.result.outcome, c.outcome);
        EXPECT_EQ(c.outcome == Outcome::crashed ? run.result.signal : run.result.exitCode, c.status);
        EXPECT_EQ(run.lines, c.lines);
    }
}
