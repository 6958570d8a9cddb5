/*
 * Checks how the run of a command-line tool becomes a result: its text on success, an unpackFailed
 * with one readable line on a non-zero exit, or the launch error when the tool cannot start. The
 * picking of that line is tried on plain strings first, then through shell with scripted tools.
 * runShell and unpackReason reduce a run to a value that one comparison can check. A tool added
 * again under the same name replaces the earlier script, so the path from the first add serves the
 * whole test.
 */
#include "download/SparkleInstallShell.h"
#include "download/DownloadLog.h"
#include "support/Await.h"
#include "support/FakeTools.h"
#include "support/LogCapture.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::SparkleInstall;

namespace {

// The answer whenever the output offers no usable line: nothing printed, blank lines only, or
// bytes that are not text.
const QString commandFailed = QStringLiteral("The installer command failed.");

Result<std::optional<QString>, StepError> runShell(const QString &tool, const QStringList &arguments = {})
{
    return test::settle(shell(tool, arguments));
}

// The reason of the unpackFailed an error is expected to be.
QString unpackReason(const Result<std::optional<QString>, StepError> &result)
{
    // The bracketed answers equal no expected reason, so a wrong outcome shows in the comparison
    // and no error is read from a result that has none.
    if (result.isOk())
        return QStringLiteral("<succeeded>");
    const auto *failure = std::get_if<SparkleInstall::Failure>(&result.error());
    if (!failure || failure->kind != SparkleInstall::Failure::Case::unpackFailed)
        return QStringLiteral("<another error>");
    return failure->text;
}

} // namespace

TEST(CommandFailureText, PicksTheLineThatTellsOfTheError)
{
    // The 7 characters of "error: " and 300 of x make 307, so the cut at 240 keeps the telling
    // word and 233 of the x.
    const QString longLine = QStringLiteral("error: ") + QString(300, u'x');
    const struct {
        const char *name;
        std::optional<QString> output;
        QString reason;
    } cases[] = {
        {"a later line that says failed", QStringLiteral("Preparing\nextraction failed: bad CRC\n"),
         QStringLiteral("extraction failed: bad CRC")},
        {"no telling word: the first line, trimmed", QStringLiteral("  \t something odd happened \n\nnext\n"),
         QStringLiteral("something odd happened")},
        {"the first telling line wins", QStringLiteral("ok\nfile not found\nan error\n"),
         QStringLiteral("file not found")},
        {"words are found in any letter case", QStringLiteral("Starting\r\nPermission denied: /x\r\n"),
         QStringLiteral("Permission denied: /x")},
        {"straight apostrophe", QStringLiteral("one\nI couldn't open it\n"), QStringLiteral("I couldn't open it")},
        {"cut to 240 characters", longLine, longLine.left(240)},
        {"nothing printed", QString(), commandFailed},
        {"only blank lines", QStringLiteral("\n  \n\t\r\n"), commandFailed},
        {"output that was not text", std::nullopt, commandFailed},
    };
    for (const auto &c : cases)
        EXPECT_EQ(commandFailureText(c.output), c.reason) << c.name;
}

TEST(CommandFailureText, NeverCutsACharacterInTwo)
{
    // 239 letters, then a character outside the basic plane (two UTF-16 units).
    const QString line = QString(239, u'a') + QString::fromUcs4(U"\U0001F600") + QStringLiteral("tail");
    // The limit counts characters, not UTF-16 units: the emoji is character 240 but fills units
    // 240 and 241, so 241 units stay. A plain left(240) would end in half a surrogate pair.
    EXPECT_EQ(commandFailureText(line), line.left(241));
}

TEST(SparkleInstallShell, AnswersBothStreamsAsOneTextOnSuccess)
{
    test::FakeTools tools;
    const QString tool =
        tools.add(QStringLiteral("ditto"), {.standardOutput = "copied\n", .standardError = "note: slow disk\n"});
    // A shell would act on the semicolon and on $HOME, and could lose the empty argument; the
    // recorded call must hold three arguments, the last one empty.
    const auto result = runShell(tool, {QStringLiteral("-x"), QStringLiteral("a file; rm -rf $HOME"), QString()});
    ASSERT_TRUE(result.isOk());
    EXPECT_EQ(*result, QStringLiteral("copied\nnote: slow disk\n"));
    // Arguments reach the tool as they are, with no shell between.
    const QStringList expected{QStringLiteral("-x"), QStringLiteral("a file; rm -rf $HOME"), QString()};
    EXPECT_EQ(tools.calls(QStringLiteral("ditto")), QList<QStringList>{expected});

    // Output that is not UTF-8 is no text, and no failure either.
    tools.add(QStringLiteral("ditto"), {.standardOutput = "caf\xe9\n"});
    const auto binary = runShell(tool);
    ASSERT_TRUE(binary.isOk());
    EXPECT_FALSE(binary->has_value());
}

TEST(SparkleInstallShell, AFailedToolIsUnpackFailedWithItsReasonAndIsLogged)
{
    test::FakeTools tools;
    const QString tool =
        tools.add(QStringLiteral("hdiutil"),
                  {.standardOutput = "attaching\n", .standardError = "hdiutil: attach failed\n", .exitCode = 1});
    test::LogCapture log;
    // "attaching" has no telling word, so the reason is the second line, while the log keeps the
    // exit code and both streams in full.
    EXPECT_EQ(unpackReason(runShell(tool)), QStringLiteral("hdiutil: attach failed"));
    EXPECT_TRUE(
        log.contains(lcDownload(), QtCriticalMsg,
                     QStringLiteral("Shell failed: %1 exit=1 output=attaching\nhdiutil: attach failed\n").arg(tool)));

    // The word error is in this output, but bytes that are not UTF-8 give no text to search, so
    // the general sentence is the reason.
    tools.add(QStringLiteral("hdiutil"), {.standardOutput = "\xff\xfe error\n", .exitCode = 2});
    EXPECT_EQ(unpackReason(runShell(tool)), commandFailed);
    tools.add(QStringLiteral("hdiutil"), {.exitCode = 1});
    EXPECT_EQ(unpackReason(runShell(tool)), commandFailed);
}

TEST(SparkleInstallShell, AToolThatCannotStartGivesTheLaunchError)
{
    const QString missing = test::testRoot() + QStringLiteral("/no/such/tool");
    const auto result = runShell(missing);
    ASSERT_FALSE(result.isOk());
    // A start that fails is a FileError, not an unpackFailed: no tool ran, so there is no output
    // to take a reason from.
    const auto *error = std::get_if<FileError>(&result.error());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->path, missing);
    EXPECT_FALSE(error->reason.isEmpty());
}
