/*
 * Checks how the installer reads its surroundings: brew's output, the password session, the owner
 * of the Homebrew folder and the first bytes of a download. Most of it is tables of input and
 * expected answer. The password test also needs the session's book, since the same sudo message
 * means different things depending on what the user did before.
 */
#include "installer/BrewOutputText.h"
#include "installer/HomebrewFolder.h"
#include "installer/PackageProbe.h"

#include "FakePrompt.h"
#include "installer/AskpassSession.h"
#include "platform/SystemPaths.h"
#include "support/Await.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

TEST(UpdateInstallerOutput, DownloadProblemsAndMissingCopiesAreReadFromOutput)
{
    // A failed download counts as a problem with the download only when "download failed" stands
    // together with error 403, 404 or 410, in any letter case. So a 500 doesn't count, and neither
    // does a 404 without those words. A checksum message is enough by itself.
    const struct {
        const char *output;
        bool downloadProblem;
        bool missingCopy;
    } cases[] = {
        {"Error: SHA256 mismatch\nExpected: 1\n  Actual: 2", true, false},
        {"Error: Download has a DIFFERENT CHECKSUM", true, false},
        {"Error: Download failed on Cask 'x': curl: (22) The requested URL returned error: 404", true, false},
        {"download failed: returned error: 403 Forbidden", true, false},
        {"Download failed ... Returned Error: 410", true, false},
        {"Error: Download failed on Cask 'x': curl: (22) The requested URL returned error: 500", false, false},
        {"curl: (22) The requested URL returned error: 404", false, false},
        {"Error: It seems the App source '/Applications/Firefox.app' is not there.", false, true},
        {"Error: the source folder is missing", false, false},
    };
    for (const auto &c : cases) {
        const QString output = QString::fromUtf8(c.output);
        EXPECT_EQ(BrewOutputText::isDownloadProblem(output), c.downloadProblem) << c.output;
        EXPECT_EQ(BrewOutputText::isMissingCopy(output), c.missingCopy) << c.output;
    }
}

TEST(UpdateInstallerOutput, BrewFailureTextTellsTheKnownCausesInItsOwnWords)
{
    // Known causes get a text of their own, and otherwise brew's first line marked "Error:" is
    // used. In the row with two errors, the indent, the closing "Here's the output:" with its tab
    // and the second error are all dropped. The marker is matched by case, so "error:" falls
    // through to the general text, as empty output does.
    const struct {
        const char *output;
        QString text;
    } cases[] = {
        {"sudo: a terminal is required to read the password",
         u"firefox needs your admin password. Try again, and enter it when macOS asks."_s},
        {"mv: rename Firefox.app: Operation not permitted",
         u"macOS blocked this update. Turn on Quillmoss in Privacy & Security → App Management, then try again."_s},
        {"Error: It seems the App source '/Applications/Firefox.app' is not there.",
         u"Homebrew's record of firefox points to a copy that no longer exists, and reinstalling over it didn't work. "
         u"Run `brew uninstall --cask --force firefox` in Terminal, then try again."_s},
        {"Error: SHA256 mismatch",
         u"The developer's download no longer matches Homebrew's record of it, so Homebrew stopped for safety. It "
         u"works again once Homebrew updates its record, usually within a day or two."_s},
        {"Error: Cask 'firefox' is unavailable: No available formula or cask with the name \"firefox\".",
         u"Homebrew no longer has a cask called firefox."_s},
        // Another letter case is not that message: brew's own line stands.
        {"Error: NO AVAILABLE FORMULA OR CASK named firefox", u"Error: NO AVAILABLE FORMULA OR CASK named firefox"_s},
        {"==> Upgrading firefox\n  Error: Failure while executing; `/usr/bin/env x` exited with 1. Here's the "
         "output:\t\nError: the second",
         u"Error: Failure while executing; `/usr/bin/env x` exited with 1."_s},
        {"error: lower-case is not brew's marker", u"Homebrew couldn’t update firefox. Try again, or report it if it "
                                                   u"keeps happening."_s},
        {"", u"Homebrew couldn’t update firefox. Try again, or report it if it keeps happening."_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BrewOutputText::brewFailureText(QString::fromUtf8(c.output), u"firefox"_s), c.text) << c.output;
}

TEST(UpdateInstallerOutput, PasswordOutcomesComeFromTheSessionsBook)
{
    FakePrompt prompt;
    // No value means the output shows no password problem; otherwise the kind of the error is
    // returned.
    const auto outcome = [](const QString &output, AskpassSession &session) {
        const auto checked = BrewOutputText::checkPasswordOutcome(output, session);
        return checked ? std::optional<InstallError::Case>() : std::optional(checked.error().kind);
    };

    // The prompt gives this session a password, so its book has an answer and no cancel.
    AskpassSession answered(prompt.closure());
    ASSERT_TRUE(settle(answered.password(10, u"Example"_s)));
    // Output with no sudo in it says nothing about the password.
    EXPECT_EQ(outcome(u"Sorry, try again. 3 incorrect password attempts"_s, answered), std::nullopt);
    // sudo asks for a password here, but the user did give one, so this is not taken as a cancel.
    EXPECT_EQ(outcome(u"sudo: a password is required"_s, answered), std::nullopt);
    EXPECT_EQ(outcome(u"Password:\nx is not in the sudoers file."_s, answered), InstallError::Case::notAdministrator);
    EXPECT_EQ(outcome(u"sudo: 3 incorrect password attempts"_s, answered), InstallError::Case::passwordRefused);
    // Reading the output has a lasting effect: the three wrong tries are entered in the book, and
    // the next request for a password is refused because of them.
    EXPECT_GE(answered.book().wrongTries, 3);
    EXPECT_FALSE(settle(answered.password(11, u"Example"_s)));

    // An answer without a value stands for a prompt the user dismissed.
    prompt.answers = {std::nullopt};
    AskpassSession cancelled(prompt.closure());
    EXPECT_FALSE(settle(cancelled.password(10, u"Example"_s)));
    // This is the same output that gave no problem above; only the book of the session differs.
    EXPECT_EQ(outcome(u"sudo: a password is required"_s, cancelled), InstallError::Case::passwordCancelled);
}

TEST(UpdateInstallerOutput, TheHomebrewFolderOwnerIsTheAccountOfItsFolder)
{
    const SystemPaths paths(systemRoot());
    const QString appleSilicon = systemRoot() + u"/opt/homebrew"_s;
    const QString intel = systemRoot() + u"/usr/local/Homebrew"_s;
    ASSERT_TRUE(QDir().mkpath(appleSilicon + u"/bin"_s));
    // The folders made here belong to the effective user, so that account's name is the expected
    // owner.
    const passwd *self = ::getpwuid(::geteuid());
    ASSERT_TRUE(self);
    // Only the bin folder exists and no brew in it, so the answer comes from the folder and not
    // from the file.
    EXPECT_EQ(HomebrewFolder::owner(appleSilicon + u"/bin/brew"_s, paths), QString::fromLocal8Bit(self->pw_name));

    // Any other brew belongs to the Intel folder, which is not there yet.
    EXPECT_EQ(HomebrewFolder::owner(systemRoot() + u"/usr/local/bin/brew"_s, paths), std::nullopt);
    ASSERT_TRUE(QDir().mkpath(intel));
    // Only root may give a folder to another account, so under other users this part is passed
    // over. The expected name is looked up, because the account with this number is not called the
    // same on every system.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(intel).constData(), 65534, 65534), 0);
        const passwd *nobody = ::getpwuid(65534);
        ASSERT_TRUE(nobody);
        EXPECT_EQ(HomebrewFolder::owner(systemRoot() + u"/usr/local/bin/brew"_s, paths),
                  QString::fromLocal8Bit(nobody->pw_name));
    }
}

TEST(UpdateInstallerOutput, AnInstallerPackageIsToldByItsFirstBytes)
{
    using Probe = PackageProbe::Kind;
    // The four characters "xar!" at the start are enough, with or without more behind them. Three
    // bytes are too few to tell, so such a file is answered like a missing one. Lengths are given
    // where the data holds zero bytes, since a QByteArray made from plain text would stop at the
    // first.
    const struct {
        const char *name;
        std::optional<QByteArray> bytes;
        Probe probe;
    } cases[] = {
        {"flat package", QByteArray("xar!\x00\x1c\x00\x01", 8), Probe::package},
        {"exactly the mark", QByteArray("xar!"), Probe::package},
        {"three bytes", QByteArray("xar"), Probe::zipOrUnreadable},
        {"missing", std::nullopt, Probe::zipOrUnreadable},
        {"zip archive", QByteArray("PK\x03\x04rest", 8), Probe::zipOrUnreadable},
        {"disk image", QByteArray("\x78\x01\x73\x0d\x62\x62\x60", 7), Probe::other},
    };
    int index = 0;
    for (const auto &c : cases) {
        // Each case has its own path, so the missing file doesn't meet one written by an earlier
        // case.
        const QString path = testRoot() + u"/download-%1"_s.arg(index++);
        if (c.bytes)
            writeFile(path, *c.bytes);
        EXPECT_EQ(PackageProbe::isInstallerPackage(path), c.probe) << c.name;
    }
}
