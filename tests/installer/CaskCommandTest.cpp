/*
 * Checks which brew commands follow one another when an upgrade, install or reinstall fails. The
 * sequence reads brew's output, picks the next command from it, and may end by running the first
 * command again with the password. Each test scripts the replies, runs the sequence to its end and
 * compares the recorded calls in order, so a call too many fails as surely as one too few. The
 * outcome is compared as text: "success" or the message the user would see.
 */
#include "FakePrompt.h"
#include "HomebrewJobFixture.h"
#include "download/DownloadLog.h"
#include "installer/CaskCommandSequence.h"
#include "installer/CaskDownloadCheck.h"
#include "installer/HomebrewArtifactInstall.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

using Flags = CaskCommandSequence::Flags;

// These four outputs steer the sequence. After an upgrade, "not installed" leads to a forced
// install; a missing source after that leads to a reinstall. An app in the way also leads from an
// upgrade to a forced install, but never from a plain install. sudo's two lines mean that a
// password is needed.
const QByteArray notInstalled = "Error: Cask 'example' is not installed.\n";
const QByteArray missingSource = "Error: It seems the App source '/Applications/Example.app' is not there.\n";
const QByteArray appInTheWay = "Error: It seems there is already an App at '/Applications/Example.app'.\n";
const QByteArray noTerminal = "sudo: a terminal is required to read the password\nsudo: a password is required\n";

QByteArray lines(int count, const QByteArray &last)
{
    QByteArray text;
    for (int i = 1; i < count; ++i)
        text += "==> line " + QByteArray::number(i) + "\n";
    return text + last;
}

class CaskCommand : public HomebrewJobFixture
{
protected:
    // Runs the sequence to its end. The session goes into the job's options and not into the
    // flags: having one only allows a later rerun with the password, whereas `useAskpass` uses it
    // from the first command.
    Result<void, UpdateFailure> run(Flags flags, std::shared_ptr<AskpassSession> askpass = {},
                                    const QString &token = u"example"_s)
    {
        HomebrewJob cask = job(token);
        cask.options.askpass = std::move(askpass);
        return settle(CaskCommandSequence::run(std::move(cask), flags, services()));
    }
};

} // namespace

TEST_F(CaskCommand, FallsBackThroughHomebrewsOwnWaysAroundAMissingRecord)
{
    // The advice given when brew's record points to a missing copy and the reinstall has already
    // failed, so no further command would help.
    const QString missingCopyText =
        u"Homebrew's record of example points to a copy that no longer exists, and reinstalling over it didn't work. "
        u"Run `brew uninstall --cask --force example` in Terminal, then try again."_s;
    // `calls` is the exact order expected, and `outcome` is "success" or the error's text.
    struct Case {
        const char *name;
        Flags flags;
        QList<FakeBrewReply> replies;
        QList<QStringList> calls;
        QString outcome;
    };
    // A fallback runs only if it differs from what has just failed: a reinstall goes on to a
    // forced install when a copy is in the way, but isn't repeated when the source is missing.
    // Where no fallback fits, the cache lookup follows, and if that leads nowhere brew's own error
    // stands. With the password in use even the lookup is left out. The last case puts the verdict
    // past the 256 lines kept as output, so it is found only through the lines after the cut.
    const Case cases[] = {
        {"an upgrade that works", {}, {{.arguments = upgrade()}}, {upgrade()}, u"success"_s},
        {"not installed, then a missing source, then the reinstall",
         {},
         {{.arguments = upgrade(), .output = notInstalled, .status = 1},
          {.arguments = forcedInstall(), .output = missingSource, .status = 1},
          {.arguments = reinstall()}},
         {upgrade(), forcedInstall(), reinstall()},
         u"success"_s},
        {"a reinstall finding a copy in the way",
         {.reinstall = true},
         {{.arguments = reinstall(), .output = "Error: It seems the App already exists.\n", .status = 1},
          {.arguments = forcedInstall()}},
         {reinstall(), forcedInstall()},
         u"success"_s},
        {"an install never forces, whatever brew says",
         {.install = true},
         {{.arguments = install(), .output = appInTheWay, .status = 1}},
         {install(), cacheLookup()},
         QString::fromUtf8(appInTheWay.trimmed())},
        {"a reinstall is not repeated for a missing copy",
         {.reinstall = true},
         {{.arguments = reinstall(), .output = missingSource, .status = 1}},
         {reinstall(), cacheLookup()},
         missingCopyText},
        {"with the password in use nothing falls back",
         {.useAskpass = true},
         {{.arguments = upgrade(), .output = noTerminal, .status = 1}},
         {upgrade()},
         u"example needs your admin password. Try again, and enter it when macOS asks."_s},
        {"no password asked and no package: brew's error",
         {},
         {{.arguments = upgrade(), .output = "Error: Download failed\n", .status = 1}},
         {upgrade(), cacheLookup()},
         u"Error: Download failed"_s},
        {"the verdict on line 300 still counts",
         {},
         {{.arguments = upgrade(), .output = lines(300, appInTheWay), .status = 1}, {.arguments = forcedInstall()}},
         {upgrade(), forcedInstall()},
         u"success"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        brew.answer({.replies = c.replies});
        // The fake's calls add up over the cases; only those from here on belong to this one.
        const qsizetype before = brew.calls().size();
        EXPECT_EQ(describe(run(c.flags)), c.outcome);
        EXPECT_EQ(brew.calls().mid(before), c.calls);
    }
}

// The password is asked for late. The first upgrade runs without the session even though one is at
// hand; when sudo refuses, the sequence tries to install the download itself, and only when that
// can't be done does it run the first command again with the session.
TEST_F(CaskCommand, APasswordNeedRerunsTheFirstCommandOnceWithTheSessionOnly)
{
    LogCapture log;
    // brew's download is a zip under another name, which only brew can install.
    const QString download = testRoot() + u"/cache/example--2.0"_s;
    writeFile(download, "PK\x03\x04");
    const QList<FakeBrewReply> replies = {
        {.arguments = upgrade(), .sudo = true, .output = "==> Upgrading example\n"},
        {.arguments = forcedFetch()},
        {.arguments = cacheLookup(), .output = download.toUtf8() + "\n"},
    };
    brew.answer({.replies = replies});

    FakePrompt prompt;
    prompt.answers = {QByteArray("hunter2")};
    auto session = std::make_shared<AskpassSession>(prompt.closure());
    EXPECT_EQ(describe(run({}, session)), u"success"_s);
    // Call 0 is the plain upgrade, calls 1 to 4 are the attempt with the download, and call 5 is
    // the rerun. The environment checks below rely on these positions.
    const QList<QStringList> rerun = {upgrade(), cacheLookup(), forcedFetch(), cacheLookup(), info(), upgrade()};
    EXPECT_EQ(brew.calls(), rerun);
    EXPECT_FALSE(brew.environment(0).contains(u"SUDO_ASKPASS"_s)) << "the first run had no session";
    EXPECT_TRUE(brew.environment(5).contains(u"SUDO_ASKPASS"_s));
    EXPECT_EQ(brew.askpassAnswers(), QList<QByteArray>{"hunter2"});
    EXPECT_TRUE(
        log.contains(lcInstaller(), QtDebugMsg, u"example: asking for the password and running Homebrew again"));
    // The zip was left to brew and not handed to the archive installer.
    EXPECT_TRUE(artifacts.archiveCalls.isEmpty());

    // Without a session there is no rerun: the fallback's error stands.
    const Result<void, UpdateFailure> without = run({});
    // Checked first, because the next line dereferences the pointer.
    ASSERT_TRUE(installError(without));
    EXPECT_EQ(installError(without)->kind, InstallError::Case::unsupportedHomebrewArtifact);
    EXPECT_EQ(describe(without), u"example needs its own installer. Update it from the app itself."_s);
    // The same five calls as before, without the final upgrade. `mid()` skips the six calls of the
    // first part.
    EXPECT_EQ(brew.calls().mid(rerun.size()),
              (QList<QStringList>{upgrade(), cacheLookup(), forcedFetch(), cacheLookup(), info()}));

    // A rerun that fails again says why.
    prompt.answers = {std::nullopt};
    auto cancelling = std::make_shared<AskpassSession>(prompt.closure());
    const Result<void, UpdateFailure> refused = run({}, cancelling);
    ASSERT_TRUE(installError(refused));
    EXPECT_EQ(installError(refused)->kind, InstallError::Case::passwordCancelled);
}

// A token becomes an argument of brew, where "--force" would be read as an option. The three ways
// in are tried separately, since each must refuse the token by itself before it starts anything.
TEST_F(CaskCommand, ATokenNotOfHomebrewsFormStartsNoBrew)
{
    for (const QString &token : {u"--force"_s, u"Foo;rm"_s}) {
        SCOPED_TRACE(token.toStdString());
        const Result<void, UpdateFailure> command = run({}, {}, token);
        ASSERT_TRUE(installError(command));
        EXPECT_EQ(installError(command)->kind, InstallError::Case::notActionable);
        const auto artifact = settle(HomebrewArtifactInstall::install(job(token), services()));
        ASSERT_TRUE(installError(artifact));
        EXPECT_EQ(installError(artifact)->kind, InstallError::Case::notActionable);
        // Filled in like a real Homebrew update, so that the token is the odd thing about this
        // call.
        AvailableUpdate update;
        update.shortVersion = u"2.0"_s;
        update.via = UpdateSource::homebrew;
        const auto check = settle(CaskDownloadCheck::check(job(token), update, services()));
        ASSERT_TRUE(installError(check));
        EXPECT_EQ(installError(check)->kind, InstallError::Case::notActionable);
    }
    // The refusal comes before the first brew command and before a stage is reported.
    EXPECT_TRUE(brew.calls().isEmpty());
    EXPECT_TRUE(stages.isEmpty());
}
