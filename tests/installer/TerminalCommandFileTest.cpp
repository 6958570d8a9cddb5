/*
 * Checks the shell script that hands an update over to Homebrew in a terminal, first as text and
 * then by running it. Requests become one command line for each pairing of brew and folder through
 * commandText; script wraps such lines with logging, status handling and an optional administrator
 * step; write puts the result on disk. The helpers at the top spell out the expected shell, so a
 * change to the generated text has to be made here as well. The last test runs the written script
 * against a scripted brew.
 */
#include "installer/TerminalCommandFile.h"
#include "support/Eventually.h"
#include "support/FakeBrew.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using Request = TerminalCommandFile::HomebrewRequest;

namespace {

// The failure text with its status in the middle, as the English text has it.
const QString failureLine =
    uR"(printf '\n%s%s%s\n' 'Homebrew exited with status ' "$quillmoss_status" '. Keep this window open if you need to share the error.')"_s;

// The exit code is copied out of $? at once, because the test on the next line overwrites $?. A
// failure replaces quillmoss_status and a success leaves it alone, so the script ends with the
// code of the last command that failed. The indent goes before the first line only, and the caller
// adds the closing newline.
QString statusCheck(const char *indent = "")
{
    return QString::fromUtf8(indent) + uR"(quillmoss_command_status=$?
if [ "$quillmoss_command_status" -ne 0 ]; then
  quillmoss_status=$quillmoss_command_status
fi)"_s;
}

// The script as the listing gives it, for `commands` lines.
QString expectedScript(const QStringList &commands, bool administrator)
{
    QString blocks;
    // Each command gets its own check, so a failed one is remembered without keeping the later
    // ones from running.
    for (const QString &command : commands)
        blocks += command + u'\n' + statusCheck() + u'\n';
    QString middle;
    if (administrator) {
        // sudo -v asks for the password once up front, and the background loop renews that
        // permission every 50 seconds so a long update need not ask again. If it is refused,
        // quillmoss_status takes sudo's exit code and the blocks, closed by the extra fi, are
        // skipped.
        middle = uR"(printf '%s\n' 'Administrator permission is needed for these updates.'
if /usr/bin/sudo -v; then
  while /usr/bin/sudo -n true 2>/dev/null; do /bin/sleep 50; done &
  quillmoss_sudo_keepalive=$!
else
  quillmoss_status=$?
fi
if [ "$quillmoss_status" -eq 0 ]; then
)"_s + blocks + u"fi\n"_s;
    } else {
        // An empty line stands where the administrator part would be, and the blocks run without a
        // condition.
        middle = u'\n' + blocks;
    }
    // The exec line sends output and errors through tee, which shows them and appends them to the
    // log. The keepalive loop has no end of its own, so it is killed once the commands are done;
    // without the administrator part its variable is empty and the kill is skipped. The result
    // file is written last, with the same status the script exits with.
    return uR"(#!/bin/zsh
exec > >(tee -a '/tmp/Quillmoss Update.log') 2>&1
printf '\n%s\n\n' 'Quillmoss is continuing this update through Homebrew.'
quillmoss_status=0
)"_s + middle
           + uR"(if [ -n "$quillmoss_sudo_keepalive" ]; then
  /bin/kill "$quillmoss_sudo_keepalive" 2>/dev/null || true
fi
if [ "$quillmoss_status" -eq 0 ]; then
  printf '\n%s\n' 'Update finished. Return to Quillmoss and check for updates.'
else
  )"_s + failureLine
           + uR"(
fi
/usr/bin/printf '%s\n' "$quillmoss_status" > '/tmp/Quillmoss Update.result'
exit "$quillmoss_status")"_s;
}

// One line sorts the casks into two arrays by asking brew whether it lists each: those it knows
// are upgraded, the rest installed with --force. Each half records its own failure, because the
// line as a whole ends with 0 even after brew failed, and the check block behind it sees only that
// 0. If both halves fail, the code of the install stands.
QString groupLine(const QString &brew, const QString &dir, const QString &tokens)
{
    return u"quillmoss_registered=(); quillmoss_manual=(); for quillmoss_cask in "_s + tokens + u"; do if "_s + brew
           + uR"( list --cask "$quillmoss_cask" >/dev/null 2>&1; then quillmoss_registered+=("$quillmoss_cask"); else quillmoss_manual+=("$quillmoss_cask"); fi; done; if (( ${#quillmoss_registered[@]} )); then )"_s
           + brew + u" upgrade --cask --greedy --appdir "_s + dir
           + uR"( "${quillmoss_registered[@]}"; quillmoss_command_status=$?; if [ "$quillmoss_command_status" -ne 0 ]; then quillmoss_status=$quillmoss_command_status; fi; fi; if (( ${#quillmoss_manual[@]} )); then )"_s
           + brew + u" install --cask --force --appdir "_s + dir
           + uR"( "${quillmoss_manual[@]}"; quillmoss_command_status=$?; if [ "$quillmoss_command_status" -ne 0 ]; then quillmoss_status=$quillmoss_command_status; fi; fi)"_s;
}

// A translation whose failure text has no place for the status.
class NoStatusTranslator : public QTranslator
{
public:
    // A null string tells Qt that this translator has no text of its own, so the other messages
    // stay in English.
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return QString::fromUtf8(source).startsWith(u"Homebrew exited") ? u"Homebrew didn't finish."_s : QString();
    }
    // The base class calls a translator with no loaded data empty; this one keeps its text in
    // code.
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(TerminalCommandFile, ScriptIsTheListingForOneAndTwoGroupsWithAndWithoutAdministrator)
{
    const QUrl result = QUrl::fromLocalFile(u"/tmp/Quillmoss Update.result"_s);
    const QUrl log = QUrl::fromLocalFile(u"/tmp/Quillmoss Update.log"_s);
    const QString brew = u"/opt/homebrew/bin/brew"_s;
    const QList<Request> oneGroup = {{brew, u"example"_s, u"/Applications"_s}};
    const QList<Request> twoGroups = oneGroup + QList<Request>{{brew, u"other"_s, u"/Users/me/Applications"_s}};
    const QString first = groupLine(u"'/opt/homebrew/bin/brew'"_s, u"'/Applications'"_s, u"'example'"_s);
    const QString second = groupLine(u"'/opt/homebrew/bin/brew'"_s, u"'/Users/me/Applications'"_s, u"'other'"_s);
    struct Case {
        QList<Request> requests;
        QStringList lines;
    };
    const Case cases[] = {{oneGroup, {first}}, {twoGroups, {first, second}}};
    for (const bool administrator : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(administrator ? "administrator" : "no administrator");
            // An error becomes an empty text here, which then fails the comparison with the
            // expected lines.
            const QString text = TerminalCommandFile::commandText(c.requests).valueOr({});
            EXPECT_EQ(text, c.lines.join(u'\n'));
            EXPECT_EQ(TerminalCommandFile::script(text, result, log, administrator),
                      expectedScript(c.lines, administrator));
            // Empty lines make no blocks.
            EXPECT_EQ(TerminalCommandFile::script(u'\n' + c.lines.join(u"\n\n"_s) + u'\n', result, log, administrator),
                      expectedScript(c.lines, administrator));
        }
    }
    // Without the files their two lines stay, empty.
    const QString bare = TerminalCommandFile::script(first, std::nullopt, std::nullopt, false);
    // The empty second line is the place of the exec line, which needs a log.
    EXPECT_TRUE(bare.startsWith(u"#!/bin/zsh\n\nprintf"_s));
    EXPECT_TRUE(bare.endsWith(u"\nfi\n\nexit \"$quillmoss_status\""_s));
}

TEST(TerminalCommandFile, AFailureTextWithoutThePlaceForTheStatusIsPrintedWhole)
{
    NoStatusTranslator translator;
    // Translators apply to the whole process, so this one is installed only while the script is
    // built and is gone before the checks.
    QCoreApplication::installTranslator(&translator);
    const QString script = TerminalCommandFile::script(u"brew one"_s, std::nullopt, std::nullopt, false);
    QCoreApplication::removeTranslator(&translator);
    // With no place for the status, printf gets one %s instead of three. The apostrophe in the
    // text closes the quoted word, is escaped by itself and opens the word again.
    EXPECT_TRUE(script.contains(uR"(else
  printf '\n%s\n' 'Homebrew didn'\''t finish.'
fi)"_s)) << script.toStdString();
}

TEST(TerminalCommandFile, CommandTextGroupsByBrewAndFolderAndQuotesEveryWord)
{
    // The tokens come out sorted within their group, although zed is asked for first, and the
    // repeated alpha is kept twice.
    const QList<Request> requests = {
        {u"/opt/homebrew/bin/brew"_s, u"zed"_s, u"/Applications"_s},
        {u"/opt/homebrew/bin/brew"_s, u"font-x@2+beta_1.0"_s, u"/Users/me/Bob's Apps"_s},
        {u"/opt/homebrew/bin/brew"_s, u"alpha"_s, u"/Applications"_s},
        {u"/opt/homebrew/bin/brew"_s, u"alpha"_s, u"/Applications"_s},
    };
    EXPECT_EQ(
        TerminalCommandFile::commandText(requests).valueOr({}),
        groupLine(u"'/opt/homebrew/bin/brew'"_s, u"'/Applications'"_s, u"'alpha' 'alpha' 'zed'"_s) + u'\n'
            + groupLine(u"'/opt/homebrew/bin/brew'"_s, uR"('/Users/me/Bob'\''s Apps')"_s, u"'font-x@2+beta_1.0'"_s));
    // The fallback text tells an error from a success with no lines: only the success gives an
    // empty string.
    EXPECT_EQ(TerminalCommandFile::commandText({}).valueOr(u"not empty"_s), QString());
    EXPECT_EQ(TerminalCommandFile::groupCommand({}), u"true"_s);
    // Equal requests must also hash alike, or a hash container would treat them as two.
    EXPECT_TRUE(requests[2] == requests[3]);
    EXPECT_EQ(qHash(requests[2]), qHash(requests[3]));
    EXPECT_FALSE(requests[0] == requests[2]);
}

TEST(TerminalCommandFile, ATokenNotOfHomebrewsFormGivesNoLineAtAll)
{
    const Request good = {u"/opt/homebrew/bin/brew"_s, u"example"_s, u"/Applications"_s};
    // Each token is paired with a good request, so the test also shows that one bad token leaves
    // no partial text. The empty token is refused like the others.
    for (const QString &token : {u"it's"_s, u"--force"_s, u"Foo;rm"_s, u"a b"_s, u"Example"_s, u"$(id)"_s, QString()}) {
        SCOPED_TRACE(token.toStdString());
        const auto text = TerminalCommandFile::commandText({good, {good.brewPath, token, good.appDirectory}});
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().kind, InstallError::Case::notActionable);
    }
}

TEST(TerminalCommandFile, WrittenScriptRunsAgainstBrewAndLeavesItsStatusAndLog)
{
    // `listed` is upgraded, `unlisted` is installed over the copy there, and fails.
    const QString apps = testRoot() + u"/My Apps"_s;
    // The exit code 1 for unlisted only chooses the install branch and is not counted as a
    // failure. The 3 from the install is the one that reaches quillmoss_status.
    FakeBrew brew({.replies = {
                       {.arguments = {u"list"_s, u"--cask"_s, u"listed"_s}},
                       {.arguments = {u"list"_s, u"--cask"_s, u"unlisted"_s}, .status = 1},
                       {.arguments = {u"upgrade"_s, u"--cask"_s, u"--greedy"_s, u"--appdir"_s, apps, u"listed"_s},
                        .output = "==> Upgrading listed\n"},
                       {.arguments = {u"install"_s, u"--cask"_s, u"--force"_s, u"--appdir"_s, apps, u"unlisted"_s},
                        .output = "Error: It seems there is already an App at this place.\n",
                        .status = 3},
                   }});
    const QString text =
        TerminalCommandFile::commandText({{brew.path(), u"unlisted"_s, apps}, {brew.path(), u"listed"_s, apps}})
            .valueOr({});
    const QString folder = testRoot() + u"/temporary"_s;
    QDir().mkpath(folder);
    const auto written = TerminalCommandFile::write(text, QUrl::fromLocalFile(folder), false);
    ASSERT_TRUE(written) << written.error().message().toStdString();

    const QString script = written->scriptURL.toLocalFile();
    const QString base = QFileInfo(script).completeBaseName();
    // The name ends in a UUID in capitals, and the script, result and log files share it.
    EXPECT_TRUE(
        QRegularExpression(u"^Quillmoss Update [0-9A-F]{8}-([0-9A-F]{4}-){3}[0-9A-F]{12}$"_s).match(base).hasMatch())
        << base.toStdString();
    EXPECT_EQ(written->resultURL.toLocalFile(), folder + u'/' + base + u".result"_s);
    EXPECT_EQ(written->logURL.toLocalFile(), folder + u'/' + base + u".log"_s);
    // The mask leaves out Qt's bits for the current user, which repeat the owner's here. What
    // remains must be read, write and execute for the owner and nothing for group or others.
    EXPECT_EQ(QFileInfo(script).permissions() & QFile::Permissions(0x7077),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(readFile(script).endsWith('\n'));
    EXPECT_FALSE(QFileInfo::exists(written->resultURL.toLocalFile())) << "the script makes its result file";

    // Run twice: the log keeps both.
    for (int run = 1; run <= 2; ++run) {
        // bash is given the file as an argument, so the zsh line at its top plays no part, and the
        // script has to use shell that bash understands too.
        QProcess bash;
        bash.start(u"/bin/bash"_s, {script});
        ASSERT_TRUE(bash.waitForFinished(20'000));
        EXPECT_EQ(bash.exitCode(), 3);
        EXPECT_EQ(readFile(written->resultURL.toLocalFile()), "3\n");
        // The log is read anew on each call, because tee runs beside the script and may still be
        // writing after the script has exited.
        const auto count = [&] {
            return QString::fromUtf8(readFile(written->logURL.toLocalFile())).count(u"Homebrew exited with status 3.");
        };
        EXPECT_TRUE(eventually([&] { return count() == run; }))
            << "log has " << count() << " failure lines after run " << run;
    }
    const QString log = QString::fromUtf8(readFile(written->logURL.toLocalFile()));
    EXPECT_TRUE(log.contains(u"==> Upgrading listed"_s));
    EXPECT_TRUE(log.contains(u"already an App"_s));
    EXPECT_TRUE(log.contains(u"Quillmoss is continuing this update through Homebrew."_s));
    // Each run makes four calls, two lists, one upgrade and one install, so two runs make 8.
    EXPECT_EQ(brew.calls().size(), 8);
}
