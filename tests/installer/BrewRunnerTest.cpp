/*
 * Runs `brew upgrade` commands against the fake brew and checks what a run reports and what it
 * returns. Each test scripts a reply with `brew.answer()`, starts the run through the fixture,
 * then compares the exit status, kept output, progress, stage count, environment or error with
 * what the script should yield. An exit status other than zero is still a result that carries
 * brew's output, whereas a failed launch, a failed askpass or a cancellation comes back as an
 * error. `runToEnd()` treats such an error as a test failure, so the tests that expect one use
 * `start()` and `finish()`, or settle the task themselves.
 */
#include "BrewRunFixture.h"
#include "FakePrompt.h"
#include "installer/AskpassSession.h"
#include "installer/BrewOutput.h"
#include "installer/BrewProcess.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include "download/DownloadLog.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <signal.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Given both to the fake's reply and to the run, so that the scripted answer and the command
// agree.
const QStringList upgrade = {u"upgrade"_s, u"--cask"_s, u"example"_s};

QByteArray numberedLines(int count, const QByteArray &last = {})
{
    QByteArray lines;
    for (int i = 1; i <= count; ++i)
        lines += (i == count && !last.isEmpty() ? last : "line " + QByteArray::number(i)) + "\n";
    return lines;
}

// A process ended by a signal is gone or a zombie; reaping a grandchild is its new parent's
// business.
bool isDead(qint64 pid)
{
    // Signal 0 delivers nothing and only tests whether the pid exists. ESRCH alone means gone;
    // EPERM would mean that the process exists but belongs to someone else.
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    // A zombie still answers signal 0, so its state has to be read. An empty read counts as dead,
    // since the process may vanish between the two checks.
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The state letter follows the command name, as in "123 (sleep) Z". The name may itself
    // contain a parenthesis, so the last one is the one that closes it; adding 2 skips it and the
    // space.
    const qsizetype close = stat.lastIndexOf(')');
    return stat.isEmpty() || (close >= 0 && stat.mid(close + 2, 1) == "Z");
}

class BrewRunner : public BrewRunFixture
{};

} // namespace

// With 1200 bytes expected, each line is worth 100 and the ceiling is 1140. Thirty lines are more
// than the scale can hold, which shows what happens once it is used up.
TEST_F(BrewRunner, EachLineMovesProgressByATwelfthUpToNinetyFivePercent)
{
    brew.answer({.replies = {{.arguments = upgrade, .output = numberedLines(30)}}});
    WatchedBrewRun run;
    const BrewRunResult result = runToEnd(upgrade, 1200, {}, &run);

    EXPECT_EQ(result.status, 0);
    QList<std::pair<qint64, qint64>> expected;
    // Eleven lines stay below the ceiling, from 100 to 1100.
    for (qint64 value = 100; value <= 1100; value += 100)
        expected.append({value, 1200});
    // The twelfth line would reach 1200 and is held at 1140. The 18 lines after it repeat that
    // value, so a line still reports when the number can't rise.
    while (expected.size() < 30)
        expected.append({1140, 1200});
    EXPECT_EQ(run.progress, expected);
}

// A run keeps two pieces of long output: the first 256 lines as text, and the last 32 lines after
// the cut. Of 300 lines, 1 to 256 and 269 to 300 survive, while 257 to 268 are in neither. The
// verdict that brew prints last therefore still reaches `readerText()`, though `output` doesn't
// contain it.
TEST_F(BrewRunner, KeepsTheFirst256LinesAndTheLastOnesForTheReaders)
{
    const QByteArray verdict = "Error: It seems there is already an App at '/Applications/Example.app'.";
    // The first line is longer than a line may be.
    QByteArray output = QByteArray(20'000, 'a') + "\n" + numberedLines(300, verdict).mid(7);
    brew.answer({.replies = {{.arguments = upgrade, .output = output, .status = 1}}});
    const BrewRunResult result = runToEnd(upgrade, 1200);

    EXPECT_EQ(result.status, 1);
    QStringList kept = QString::fromUtf8(output).split(u'\n').mid(0, 256);
    // A single line is cut to 16 * 1024 characters, so 20,000 become 16,384. The cut line still
    // counts as one of the 256.
    kept[0] = QString(16 * 1024, u'a');
    EXPECT_EQ(result.output, kept.join(u'\n') + u"\n[Homebrew output truncated]"_s);
    // Must stop the test when it fails, because `first()` and `last()` below need a list that
    // isn't empty. The first kept line is 300 - 32 + 1 = 269.
    ASSERT_EQ(result.linesAfterCut.size(), 32);
    EXPECT_EQ(result.linesAfterCut.first(), u"line 269"_s);
    EXPECT_EQ(result.linesAfterCut.last(), QString::fromUtf8(verdict));
    EXPECT_FALSE(result.output.contains(u"already an App"));
    EXPECT_TRUE(result.readerText().endsWith(u"line 299\n"_s + QString::fromUtf8(verdict)));

    // Up to 256 lines nothing is cut and nothing is added.
    brew.answer({.replies = {{.arguments = upgrade, .output = numberedLines(256)}}});
    const BrewRunResult whole = runToEnd(upgrade);
    // The kept lines are joined by newlines without one at the end, so the final newline of the
    // input is taken off before comparing.
    EXPECT_EQ(whole.output, QString::fromUtf8(numberedLines(256)).chopped(1));
    EXPECT_TRUE(whole.linesAfterCut.isEmpty());
    EXPECT_EQ(whole.readerText(), whole.output);
}

// Checks the same lines twice: each one directly against `announcesInstalling()`, then all of them
// as the output of a single run, where the number of stage calls must match.
TEST_F(BrewRunner, LinesSayingBrewChangesTheDiskCallTheStageCallback)
{
    struct Case {
        const char *line;
        bool installing;
    };
    // The upper-case INSTALLING shows that case doesn't matter. Download lines and the closing
    // success line don't count, as brew isn't changing the disk when it prints them.
    const Case cases[] = {
        {"==> Downloading https://example.com/Example-2.0.zip", false},
        {"Already downloaded: /Users/someone/Library/Caches/Homebrew/downloads/example.zip", false},
        {"==> INSTALLING Cask example", true},
        {"==> Backing App 'Example.app' up to '/opt/homebrew/Caskroom/example/1.0/Example.app'", true},
        {"==> Removing App '/Applications/Example.app'", true},
        {"==> Pouring example--1.0.arm64_sonoma.bottle.tar.gz", true},
        {"==> Linking Binary 'example' to '/opt/homebrew/bin/example'", true},
        {"==> Staging", true},
        {"==> Moving App 'Example.app' to '/Applications/Example.app'", true},
        {"🍺  example was successfully upgraded!", false},
    };
    QByteArray output;
    int installing = 0;
    for (const Case &c : cases) {
        EXPECT_EQ(BrewOutput::announcesInstalling(QString::fromUtf8(c.line)), c.installing) << c.line;
        output += QByteArray(c.line) + "\n";
        installing += c.installing ? 1 : 0;
    }
    brew.answer({.replies = {{.arguments = upgrade, .output = output}}});
    WatchedBrewRun run;
    (void)runToEnd(upgrade, 0, {}, &run);
    // Seven of the ten lines qualify. The callback isn't limited to the first of them, so a
    // receiver must cope with being told the same thing repeatedly.
    EXPECT_EQ(run.stages, installing) << "every such line calls it, each other line does not";
}

// Brew inherits the variables of this process, with three exceptions: PATH gains Homebrew's
// folders when it names none, SUDO_ASKPASS is removed, and three HOMEBREW_NO_ settings are set to
// 1.
TEST_F(BrewRunner, BrewGetsOurEnvironmentWithHomebrewsSettingsAndPath)
{
    struct Case {
        const char *name;
        std::optional<QString> path;
        QString expected;
    };
    // With no PATH, the Homebrew folders go in front of the four system ones. The last case is
    // left as it is because "/opt/homebrew/bin" occurs somewhere in its text, even though only as
    // the start of a longer folder.
    const Case cases[] = {
        {"no PATH", std::nullopt, u"/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"_s},
        {"PATH without Homebrew", u"/usr/bin:/bin"_s, u"/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin"_s},
        {"Homebrew anywhere", u"/usr/bin:/opt/homebrew/bin/extra"_s, u"/usr/bin:/opt/homebrew/bin/extra"_s},
    };
    // An askpass inherited from whoever started us must never answer for brew.
    const ScopedEnv inherited("SUDO_ASKPASS", u"/tmp/someone-elses-askpass"_s);
    const ScopedEnv own("QUILLMOSS_PROBE", u"kept"_s);
    const ScopedEnv cache("HOMEBREW_CACHE", testRoot() + u"/brew cache"_s);
    brew.answer({.replies = {{.arguments = upgrade}}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv path("PATH", c.path);
        // The fake's list of calls grows through the loop, so its size before the run is the index
        // of the call this run makes.
        const qsizetype call = brew.calls().size();
        EXPECT_EQ(runToEnd(upgrade).status, 0);
        const QProcessEnvironment seen = brew.environment(int(call));
        EXPECT_EQ(seen.value(u"PATH"_s), c.expected);
        EXPECT_FALSE(seen.contains(u"SUDO_ASKPASS"_s));
        for (const QString &name : {u"HOMEBREW_NO_AUTO_UPDATE"_s, u"HOMEBREW_NO_ENV_HINTS"_s, u"HOMEBREW_NO_ASK"_s})
            EXPECT_EQ(seen.value(name), u"1"_s) << name.toStdString();
        EXPECT_EQ(seen.value(u"QUILLMOSS_PROBE"_s), u"kept"_s);
        EXPECT_EQ(seen.value(u"HOMEBREW_CACHE"_s), testRoot() + u"/brew cache"_s);
    }
    EXPECT_EQ(brew.calls(), QList<QStringList>(std::size(cases), upgrade));
}

// The password travels from the prompt through the session and the run's own askpass script to
// sudo. The inherited SUDO_ASKPASS stays set for both runs, so neither may fall back on it.
TEST_F(BrewRunner, SudoInsideBrewGetsTheSessionsPasswordThroughTheRunsOwnAskpass)
{
    const ScopedEnv inherited("SUDO_ASKPASS", u"/tmp/someone-elses-askpass"_s);
    FakePrompt prompt;
    prompt.answers = {QByteArray("hunter2")};
    auto session = std::make_shared<AskpassSession>(prompt.closure());
    brew.answer({.replies = {{.arguments = upgrade, .sudo = true, .output = "==> Moving App\n"}}});

    const BrewRunResult result = runToEnd(upgrade, 0, session);
    EXPECT_EQ(result.status, 0) << result.output.toStdString();
    EXPECT_EQ(brew.askpassAnswers(), QList<QByteArray>{"hunter2"});
    // The prompt's record is indexed next, so its size has to be certain first.
    ASSERT_EQ(prompt.calls.size(), 1);
    EXPECT_EQ(prompt.calls[0].appName, u"Example"_s);
    // The script's path is known only from the environment brew was given. By the time
    // `runToEnd()` has returned, the file must be gone.
    const QString script = brew.environment(0).value(u"SUDO_ASKPASS"_s);
    EXPECT_NE(script, u"/tmp/someone-elses-askpass"_s);
    EXPECT_FALSE(QFileInfo::exists(script)) << "the askpass folder outlived the run";

    // Without a session sudo finds no askpass and says so.
    const BrewRunResult without = runToEnd(upgrade);
    EXPECT_EQ(without.status, 1);
    EXPECT_TRUE(without.output.contains(u"a password is required"));
    // Still one call: the run without a session didn't ask the user.
    EXPECT_EQ(prompt.calls.size(), 1);
}

// Two failures that come before any brew process, told apart by type: an askpass that can't be set
// up is an `InstallError` with text for the user, while a brew that can't be launched is an
// `OtherFailure`.
TEST_F(BrewRunner, FailuresBeforeBrewRunsAreErrors)
{
    LogCapture log;
    brew.answer({.replies = {{.arguments = upgrade}}});
    {
        // No askpass folder can be made where the temporary folder is.
        const ScopedEnv temporary("TMPDIR", u"/proc"_s);
        FakePrompt prompt;
        auto session = std::make_shared<AskpassSession>(prompt.closure());
        auto run = start(upgrade, 0, session);
        finish(*run);
        // An ASSERT inside `finish()` leaves only that function, so the end is checked again here
        // before `result` is dereferenced.
        ASSERT_TRUE(run->ended());
        ASSERT_FALSE(*run->result);
        const auto *error = std::get_if<InstallError>(&run->result->error());
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind, InstallError::Case::brewFailed);
        EXPECT_EQ(error->errorDescription(QLocale(QLocale::English)),
                  u"Quillmoss couldn’t ask for your password. Try again."_s);
        EXPECT_TRUE(log.contains(lcInstaller(), QtCriticalMsg,
                                 u"Askpass couldn't start: The askpass folder could not be created."));
        // The askpass has to be ready before brew is launched, so its failure must leave no call
        // behind.
        EXPECT_TRUE(brew.calls().isEmpty()) << "brew ran without its askpass";
    }

    BrewCommand missing;
    missing.brewPath = testRoot() + u"/no/brew"_s;
    missing.arguments = upgrade;
    const auto launched = settle(BrewProcess::run(missing, clock));
    ASSERT_FALSE(launched);
    EXPECT_TRUE(std::holds_alternative<OtherFailure>(launched.error()));
}

// Cancelling has to end the whole process tree and not just the brew process, or a child could go
// on working after the user was told that the update was cancelled.
TEST_F(BrewRunner, CancellationEndsBrewAndWhatItStarted)
{
    const QString pids = testRoot() + u"/pids"_s;
    // The script starts a `sleep` in the background and writes two pids: the shell's own (`$$`)
    // and that of the sleep (`$!`). The test never cues the held brew, so the cancellation is what
    // ends the run.
    brew.answer({.replies = {{.arguments = upgrade,
                              .script = FakeTools::utility("sleep") + " 60 & echo \"$$ $!\" > "
                                        + FakeTools::shellQuoted(QFile::encodeName(pids)),
                              .holdUntilCued = true}}});
    CancelSource cancel;
    auto run = start(upgrade, 1200, {}, cancel.get_token());
    QList<qint64> started;
    ASSERT_TRUE(eventually([&] {
        const QByteArray text = readFile(pids);
        // The file can be seen empty or half written. The newline that `echo` puts last shows that
        // both pids are there.
        if (!text.endsWith('\n'))
            return false;
        started.clear();
        for (const QByteArray &pid : text.trimmed().split(' '))
            started << pid.toLongLong();
        return true;
    }));
    // Requested only once both pids are known, so there really is a grandchild to end.
    cancel.request_stop();
    finish(*run);

    ASSERT_TRUE(run->ended());
    ASSERT_FALSE(*run->result);
    const auto *error = std::get_if<InstallError>(&run->result->error());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind, InstallError::Case::cancelled);
    EXPECT_EQ(error->errorDescription(QLocale(QLocale::English)), u"Update cancelled."_s);
    ASSERT_EQ(started.size(), 2);
    // Polled rather than checked once, since a process may take a moment to disappear after the
    // run has given its answer.
    for (const qint64 pid : started)
        EXPECT_TRUE(eventually([&] { return isDead(pid); })) << "process " << pid << " outlived the cancellation";
}
