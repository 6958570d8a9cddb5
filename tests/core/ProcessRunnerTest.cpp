#include "core/ProcessRunner.h"
#include "support/FakeTools.h"
#include "support/LogCapture.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>

using namespace quillmoss;

namespace {

using Outcome = ProcessResult::Outcome;
constexpr qsizetype MiB = 1024 * 1024;

ProcessResult run(ProcessRequest request)
{
    // Every child here ends by itself; the time-out only keeps a fault from hanging the suite.
    if (!request.timeout)
        request.timeout = std::chrono::seconds(10);
    return QCoro::waitFor(ProcessRunner::run(std::move(request)));
}

ProcessRequest request(QString program, QStringList arguments = {})
{
    ProcessRequest r;
    r.program = std::move(program);
    r.arguments = std::move(arguments);
    return r;
}

QProcessEnvironment parseNulEnvironment(const QByteArray &bytes)
{
    QProcessEnvironment environment;
    for (const QByteArray &entry : bytes.split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            environment.insert(QString::fromUtf8(entry.left(equals)), QString::fromUtf8(entry.mid(equals + 1)));
    }
    return environment;
}

} // namespace

TEST(ProcessRunner, ReportsExitCodeAndBothStreamsApart)
{
    struct Case {
        QByteArray out;
        QByteArray err;
        int exitCode;
    };
    const Case cases[] = {
        {"all well\n", "", 0},
        {"", "no such formula\n", 1},
        // 127 is a status the child chose, never mistaken for a launch failure.
        {"", "", 127},
        {QByteArray("bin\0ary\xff", 8), "warn\n", 255},
    };
    test::FakeTools tools;
    for (const Case &c : cases) {
        const QString tool = tools.add(QStringLiteral("tool"),
                                       {.standardOutput = c.out, .standardError = c.err, .exitCode = c.exitCode});
        const ProcessResult result = run(request(tool));
        SCOPED_TRACE(c.exitCode);
        EXPECT_EQ(result.outcome, Outcome::exited);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.succeeded(), c.exitCode == 0);
        EXPECT_EQ(result.standardOutput, c.out);
        EXPECT_EQ(result.standardError, c.err);
        EXPECT_FALSE(result.standardOutputTruncated);
        EXPECT_FALSE(result.standardErrorTruncated);
    }
}

TEST(ProcessRunner, ArgumentsArriveUnchangedWithoutAShell)
{
    test::FakeTools tools;
    const QString tool = tools.add(QStringLiteral("brew"));
    const QStringList tricky = {
        QStringLiteral("two words"),
        QStringLiteral("--"),
        QStringLiteral("-rf"),
        QStringLiteral("it's \"quoted\""),
        QStringLiteral("line\nbreak"),
        QString(),
        QStringLiteral("$HOME `id` $(id)"),
        QStringLiteral("*.app; rm x | y > z"),
        QStringLiteral("naïve ✓"),
        QStringLiteral("\\"),
    };
    EXPECT_TRUE(run(request(tool, tricky)).succeeded());
    EXPECT_TRUE(run(request(tool, {QStringLiteral("second")})).succeeded());
    EXPECT_TRUE(run(request(tool)).succeeded());

    const QList<QStringList> calls = tools.calls(QStringLiteral("brew"));
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0], tricky);
    EXPECT_EQ(calls[1], QStringList{QStringLiteral("second")});
    EXPECT_EQ(calls[2], QStringList());
}

TEST(ProcessRunner, ChildSeesExactlyTheGivenEnvironment)
{
    const QString env = QStringLiteral("/usr/bin/env");
    ASSERT_TRUE(QFile::exists(env));

    // Nothing is inherited when nothing is given.
    const ProcessResult bare = run(request(env, {QStringLiteral("-0")}));
    ASSERT_TRUE(bare.succeeded()) << bare.failure.toStdString();
    EXPECT_EQ(bare.standardOutput, QByteArray());

    ProcessRequest given = request(env, {QStringLiteral("-0")});
    given.environment.insert(QStringLiteral("HOMEBREW_NO_AUTO_UPDATE"), QStringLiteral("1"));
    given.environment.insert(QStringLiteral("SPACED"), QStringLiteral("a b\nc=d"));
    given.environment.insert(QStringLiteral("EMPTY"), QString());
    const ProcessResult result = run(given);
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(parseNulEnvironment(result.standardOutput), given.environment);

    // A fake tool records the same environment, byte for byte.
    test::FakeTools tools;
    ProcessRequest toTool = given;
    toTool.program = tools.add(QStringLiteral("npm"));
    ASSERT_TRUE(run(toTool).succeeded());
    EXPECT_EQ(tools.environment(QStringLiteral("npm"), 0), given.environment);
}

TEST(ProcessRunner, InheritedEnvironmentIsWholeOrFiltered)
{
    qputenv("QUILLMOSS_PROBE", "kept");
    qputenv("QUILLMOSS_OTHER", "dropped");
    const QProcessEnvironment whole = ProcessRunner::inheritedEnvironment();
    EXPECT_EQ(whole.value(QStringLiteral("QUILLMOSS_PROBE")), QStringLiteral("kept"));
    EXPECT_EQ(whole.value(QStringLiteral("HOME")), test::testHome());

    const QProcessEnvironment filtered =
        ProcessRunner::inheritedEnvironment({QStringLiteral("QUILLMOSS_PROBE"), QStringLiteral("QUILLMOSS_UNSET")});
    EXPECT_EQ(filtered.keys(), QStringList{QStringLiteral("QUILLMOSS_PROBE")});
    EXPECT_EQ(filtered.value(QStringLiteral("QUILLMOSS_PROBE")), QStringLiteral("kept"));
    qunsetenv("QUILLMOSS_PROBE");
    qunsetenv("QUILLMOSS_OTHER");
}

TEST(ProcessRunner, StandardInputIsTheNullDevice)
{
    // cat would wait for ever on an inherited terminal or an open pipe.
    const ProcessResult result = run(request(QStringLiteral("/bin/cat")));
    EXPECT_EQ(result.outcome, Outcome::exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.standardOutput.isEmpty());
}

TEST(ProcessRunner, RunsInTheGivenFolderAndItsOwnProcessGroup)
{
    test::FakeTools tools;
    // Field 5 of /proc/<pid>/stat is the process group.
    const QString tool =
        tools.add(QStringLiteral("where"), {.script = "echo \"$$ $(/usr/bin/cut -d' ' -f5 /proc/$$/stat)\"; pwd -P"});
    const QString folder = test::testRoot() + QStringLiteral("/work folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    ProcessRequest r = request(tool);
    r.workingDirectory = folder;
    const ProcessResult result = run(r);
    ASSERT_TRUE(result.succeeded()) << result.standardError.toStdString();
    const QList<QByteArray> lines = result.standardOutput.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QList<QByteArray> ids = lines[0].split(' ');
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(ids[0], ids[1]) << "the child leads its own group";
    EXPECT_NE(ids[1].toLongLong(), static_cast<long long>(::getpgrp()));
    EXPECT_EQ(QString::fromUtf8(lines[1]), QDir(folder).canonicalPath());
}

TEST(ProcessRunner, CapsEachStreamAndFlagsWhatWasDropped)
{
    struct Case {
        const char *name;
        test::FakeTool tool;
        qsizetype cap;
        qsizetype outSize;
        bool outTruncated;
        qsizetype errSize;
        bool errTruncated;
    };
    const Case cases[] = {
        {"9 MiB to stdout", {.fillStandardOutput = 9 * MiB}, ProcessRequest::defaultOutputCap, 8 * MiB, true, 0, false},
        {"9 MiB to stderr", {.fillStandardError = 9 * MiB}, ProcessRequest::defaultOutputCap, 0, false, 8 * MiB, true},
        {"exactly the cap",
         {.fillStandardOutput = 8 * MiB},
         ProcessRequest::defaultOutputCap,
         8 * MiB,
         false,
         0,
         false},
        {"small cap, each stream on its own",
         {.standardOutput = "0123456789", .standardError = "abc"},
         4,
         4,
         true,
         3,
         false},
    };
    test::FakeTools tools;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRequest r = request(tools.add(QStringLiteral("flood"), c.tool));
        r.outputCap = c.cap;
        const ProcessResult result = run(r);
        // The child wrote everything and ended normally: the excess was read, not refused.
        EXPECT_EQ(result.outcome, Outcome::exited);
        EXPECT_EQ(result.exitCode, 0);
        // What is kept is the beginning of what was written.
        const QByteArray wroteOut = c.tool.standardOutput + QByteArray(c.tool.fillStandardOutput, '\0');
        const QByteArray wroteErr = c.tool.standardError + QByteArray(c.tool.fillStandardError, '\0');
        EXPECT_EQ(result.standardOutput.size(), c.outSize);
        EXPECT_TRUE(result.standardOutput == wroteOut.left(c.outSize));
        EXPECT_EQ(result.standardOutputTruncated, c.outTruncated);
        EXPECT_EQ(result.standardError.size(), c.errSize);
        EXPECT_TRUE(result.standardError == wroteErr.left(c.errSize));
        EXPECT_EQ(result.standardErrorTruncated, c.errTruncated);
    }
}

TEST(ProcessRunner, MergedStreamsKeepTheOrderTheChildWroteIn)
{
    test::FakeTools tools;
    const QString tool = tools.add(QStringLiteral("chatty"),
                                   {.exitCode = 3, .script = "echo one; echo two >&2; echo three; echo four >&2"});
    ProcessRequest r = request(tool);
    r.mergeStreams = true;
    const ProcessResult result = run(r);
    EXPECT_EQ(result.outcome, Outcome::exited);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.standardOutput, "one\ntwo\nthree\nfour\n");
    EXPECT_TRUE(result.standardError.isEmpty());
}

TEST(ProcessRunner, LaunchFailureIsReportedApartFromExitStatus)
{
    test::FakeTools tools;
    const QString notExecutable = tools.binPath() + QStringLiteral("/plain");
    {
        QFile file(notExecutable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
    }
    struct Case {
        const char *name;
        ProcessRequest request;
    };
    ProcessRequest badFolder = request(tools.add(QStringLiteral("fine")));
    badFolder.workingDirectory = test::testRoot() + QStringLiteral("/missing");
    const Case cases[] = {
        {"missing program", request(tools.binPath() + QStringLiteral("/absent"))},
        {"not executable", request(notExecutable)},
        {"a folder", request(tools.binPath())},
        {"bare name is not looked up", request(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")})},
        {"empty program", request(QString())},
        {"missing working folder", badFolder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        const ProcessResult result = run(c.request);
        EXPECT_EQ(result.outcome, Outcome::failedToStart);
        EXPECT_FALSE(result.succeeded());
        EXPECT_FALSE(result.failure.isEmpty());
        // The caller sees only the outcome; the log keeps the program and why.
        EXPECT_TRUE(log.contains(lcProcesses(), QtWarningMsg,
                                 QStringLiteral("could not start %1 - %2").arg(c.request.program, result.failure)));
    }
    EXPECT_TRUE(tools.calls(QStringLiteral("fine")).isEmpty());
}

TEST(ProcessRunner, AProgramThatCannotStartIsLoggedOnceARun)
{
    test::FakeTools tools;
    const QString missing = tools.binPath() + QStringLiteral("/missing-every-time");
    const QString other = tools.binPath() + QStringLiteral("/missing-too");
    test::LogCapture log;
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(run(request(missing)).outcome, Outcome::failedToStart);
        EXPECT_EQ(run(request(other)).outcome, Outcome::failedToStart);
    }
    int missingLines = 0;
    int otherLines = 0;
    for (const test::LogLine &line : log.lines()) {
        if (line.level != QtWarningMsg)
            continue;
        missingLines += line.text.contains(missing) ? 1 : 0;
        otherLines += line.text.contains(other) ? 1 : 0;
    }
    EXPECT_EQ(missingLines, 1);
    EXPECT_EQ(otherLines, 1);
}

TEST(ProcessRunner, CrashBySignalIsReportedAsSuch)
{
    struct Case {
        const char *signalName;
        int signal;
    };
    const Case cases[] = {{"KILL", SIGKILL}, {"SEGV", SIGSEGV}, {"TERM", SIGTERM}};
    test::FakeTools tools;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.signalName);
        const QString tool =
            tools.add(QStringLiteral("crash"), {.script = QByteArray("echo before; kill -s ") + c.signalName + " $$"});
        const ProcessResult result = run(request(tool));
        EXPECT_EQ(result.outcome, Outcome::crashed);
        EXPECT_EQ(result.signal, c.signal);
        EXPECT_FALSE(result.succeeded());
        EXPECT_EQ(result.standardOutput, QByteArray("before\n"));
    }
}
