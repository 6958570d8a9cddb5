#include "core/ProcessRunner.h"
#include "support/FakeTools.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

using Outcome = ProcessResult::Outcome;

// Our own child is gone only once we have reaped it.
bool isReaped(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A grandchild is reparented when its parent dies, and collecting it is its new parent's
// business (which in a container may never happen): dead, zombie or not, is what counts.
bool isDead(pid_t pid)
{
    if (isReaped(pid))
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

pid_t recordedPid(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    return text.endsWith('\n') ? static_cast<pid_t>(text.trimmed().toLong()) : 0;
}

// Children still owned by the runner: each is released once reaped and swept.
qsizetype runnerChildren()
{
    return QCoreApplication::instance()->findChildren<QProcess *>().size();
}

QByteArray quotedPath(const QString &path)
{
    return "'" + QFile::encodeName(path) + "'";
}

} // namespace

TEST(ProcessRunner, TimeOutOrCancellationAnswersAtOnceWithoutOutput)
{
    struct Case {
        const char *name;
        bool cancel;
    };
    const Case cases[] = {{"time-out", false}, {"cancellation", true}};
    test::FakeTools tools;
    const QString leaderFile = test::testRoot() + QStringLiteral("/leader");
    const QString tool = tools.add(QStringLiteral("slow"), {.standardOutput = "partial\n",
                                                            .standardError = "partial\n",
                                                            .sleep = 30s,
                                                            .script = "echo $$ > " + quotedPath(leaderFile)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        QFile::remove(leaderFile);
        ProcessRequest request;
        request.program = tool;
        request.killGrace = 200ms;
        CancelSource source;
        // Stop only once the child is surely running, so a loaded machine can't make it
        // end before it wrote its pid; the answer must still come long before its 30 s.
        QTimer cancelWhenStarted;
        if (c.cancel) {
            request.cancel = source.get_token();
            QObject::connect(&cancelWhenStarted, &QTimer::timeout, [&] {
                // The shell makes the file before it writes the pid into it.
                if (recordedPid(leaderFile) > 0)
                    source.request_stop();
            });
            cancelWhenStarted.start(50ms);
        } else {
            request.timeout = 3s;
        }
        QElapsedTimer clock;
        clock.start();
        const ProcessResult result = QCoro::waitFor(ProcessRunner::run(request));
        EXPECT_LT(clock.elapsed(), 10000) << "the answer waited for the child";
        EXPECT_EQ(result.outcome, c.cancel ? Outcome::cancelled : Outcome::timedOut);
        EXPECT_TRUE(result.standardOutput.isEmpty());
        EXPECT_TRUE(result.standardError.isEmpty());
        EXPECT_FALSE(result.succeeded());
        // A time-out is a failure the caller may only see as an empty answer; a cancellation
        // is the caller's own doing.
        EXPECT_EQ(
            log.contains(lcProcesses(), QtWarningMsg, QStringLiteral("%1 ran past its time-out of 3000 ms").arg(tool)),
            !c.cancel);

        const pid_t leader = recordedPid(leaderFile);
        ASSERT_GT(leader, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return isReaped(leader); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([] { return runnerChildren() == 0; }, 5000)) << "a QProcess was kept";
    }
}

TEST(ProcessRunner, GroupIgnoringTermIsKilledAfterTheGraceAndReaped)
{
    test::FakeTools tools;
    const QString leaderFile = test::testRoot() + QStringLiteral("/leader");
    const QString grandchildFile = test::testRoot() + QStringLiteral("/grandchild");
    // The trap is inherited by the background child, so both ignore SIGTERM.
    const QString tool =
        tools.add(QStringLiteral("stubborn"), {.sleep = 30s,
                                               .ignoreTerm = true,
                                               .script = "/usr/bin/sleep 30 & echo $! > " + quotedPath(grandchildFile)
                                                         + "; echo $$ > " + quotedPath(leaderFile)});
    ProcessRequest request;
    request.program = tool;
    request.killGrace = 2s;
    CancelSource source;
    request.cancel = source.get_token();
    auto task = ProcessRunner::run(request);

    // Stop only once the trap is set, or SIGTERM would end it too early to prove anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordedPid(leaderFile) > 0 && recordedPid(grandchildFile) > 0; }, 5000));
    const pid_t leader = recordedPid(leaderFile);
    const pid_t grandchild = recordedPid(grandchildFile);
    EXPECT_EQ(::getpgid(grandchild), leader);

    QElapsedTimer clock;
    clock.start();
    source.request_stop();
    const ProcessResult result = QCoro::waitFor(task);
    EXPECT_EQ(result.outcome, Outcome::cancelled);
    // A grace period far longer than the answer may take, so a loaded machine can't blur them.
    EXPECT_LT(clock.elapsed(), 1500) << "the answer waited for the grace period";
    EXPECT_FALSE(isDead(leader)) << "SIGTERM was ignored, only SIGKILL ends it";
    EXPECT_FALSE(isDead(grandchild));

    EXPECT_TRUE(QTest::qWaitFor([&] { return isReaped(leader) && isDead(grandchild); }, 5000));
    EXPECT_GE(clock.elapsed(), 1900) << "SIGKILL came before the grace period ended";
    EXPECT_TRUE(QTest::qWaitFor([] { return runnerChildren() == 0; }, 5000)) << "a QProcess was kept";
}

TEST(ProcessRunner, AlreadyCancelledTokenStartsNothing)
{
    test::FakeTools tools;
    ProcessRequest request;
    request.program = tools.add(QStringLiteral("brew"));
    CancelSource source;
    source.request_stop();
    request.cancel = source.get_token();
    const ProcessResult result = QCoro::waitFor(ProcessRunner::run(request));
    EXPECT_EQ(result.outcome, Outcome::cancelled);
    EXPECT_TRUE(tools.calls(QStringLiteral("brew")).isEmpty());
}
