#include "tools/ToolFailureText.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;

namespace {

const QString busy = QStringLiteral("Homebrew is busy with another install. Try again when it finishes.");
const QString pnpmSetup =
    QStringLiteral("pnpm isn't set up for global packages yet. Run pnpm setup in Terminal, then check again.");
const QString npmAdmin =
    QStringLiteral("npm keeps global packages in a folder only an admin can change, so Quillmoss "
                   "can’t update it for you. Run this in Terminal; it asks for your Mac password.");
const QString brewFolder =
    QStringLiteral("Homebrew couldn't write to its folder. Check the permissions of your Homebrew install.");

ToolUpdate npmRow(const QString &name, const QString &latest)
{
    ToolUpdate row;
    row.manager = ToolManagerID::npm;
    row.name = name;
    row.installed = QStringLiteral("1.0.0");
    row.latest = latest;
    return row;
}

} // namespace

TEST(ToolFailureText, TheFirstTestThatHoldsGivesTheText)
{
    using enum ToolManagerID;
    struct Case {
        const char *name;
        QString output;
        ToolManagerID manager;
        QString text;
    };
    const Case cases[] = {
        {"another Homebrew", QStringLiteral("Error: Another active Homebrew update process is already in progress."),
         homebrew, busy},
        {"a lock, for any manager", QStringLiteral("Error: A `brew upgrade wget` process has already locked x"), uv,
         busy},
        {"pnpm's missing global bin directory",
         QStringLiteral(" ERR_PNPM_NO_GLOBAL_BIN_DIR  Unable to find the global bin directory"), pnpm, pnpmSetup},
        {"npm saying the same is no pnpm setup", QStringLiteral("the global bin directory"), npm,
         QStringLiteral("npm couldn't update global packages.")},
        {"EACCES for npm", QStringLiteral("npm error code EACCES\nnpm error syscall mkdir"), npm, npmAdmin},
        {"eacces in any case for pnpm", QStringLiteral("Error: eAcCeS"), pnpm,
         QStringLiteral("pnpm couldn't write to its folder. Check the permissions of your pnpm install.")},
        {"permission denied for uv", QStringLiteral("error: Permission denied (os error 13)"), uv,
         QStringLiteral("uv couldn't write to its folder. Check the permissions of your uv install.")},
        {"permission denied for Homebrew", QStringLiteral("Error: Permission denied @ apply2files"), homebrew,
         brewFolder},
        {"permission beats the network", QStringLiteral("permission denied\ngetaddrinfo ENOTFOUND registry"), npm,
         npmAdmin},
        {"ENOTFOUND", QStringLiteral("npm error code ENOTFOUND"), npm,
         QStringLiteral("global packages couldn't be downloaded. Check your connection and try again.")},
        {"network", QStringLiteral("npm error network request failed"), npm,
         QStringLiteral("global packages couldn't be downloaded. Check your connection and try again.")},
        {"could not resolve", QStringLiteral("curl: (6) Could not resolve host: ghcr.io\nError: Failed to download"),
         homebrew, QStringLiteral("wget couldn't be downloaded. Check your connection and try again.")},
        {"the third line is the error",
         QStringLiteral("==> Upgrading 1 outdated package:\nwget 1.24 -> 1.25\n"
                        "  Error: wget: SHA256 mismatch\nError: later"),
         homebrew, QStringLiteral("Error: wget: SHA256 mismatch")},
        {"each prefix, as written", QStringLiteral("warning: x\n[ERROR] The configured global bin folder is odd"), uv,
         QStringLiteral("[ERROR] The configured global bin folder is odd")},
        {"npm 10's form", QStringLiteral("npm warn x\nnpm error code E404\nnpm ERR! older"), npm,
         QStringLiteral("npm error code E404")},
        {"npm's older form", QStringLiteral("npm ERR! code E404"), npm, QStringLiteral("npm ERR! code E404")},
        {"lower-case error", QStringLiteral("error: Failed to install"), uv,
         QStringLiteral("error: Failed to install")},
        {"an error further in a line is no error line", QStringLiteral("Warning: Error: not at the start"), homebrew,
         QStringLiteral("Homebrew couldn't update wget.")},
        {"an address's user and password are hidden",
         QStringLiteral("npm error 404 Not Found - GET https://me:s3cr%40t@registry.example.com/pkg - x\n"
                        "npm error also http://token@other.example/a?b"),
         npm, QStringLiteral("npm error 404 Not Found - GET https://***@registry.example.com/pkg - x")},
        {"nothing known", QStringLiteral("something odd happened"), homebrew,
         QStringLiteral("Homebrew couldn't update wget.")},
        {"nothing at all", QStringLiteral("\n"), uv, QStringLiteral("uv couldn't update tools.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString subject = c.manager == homebrew ? QStringLiteral("wget")
                                : c.manager == uv     ? QStringLiteral("tools")
                                                      : QStringLiteral("global packages");
        EXPECT_EQ(failureText(c.output, c.manager, subject), c.text);
    }
}

TEST(ToolFailureText, ASubjectIsTextNotAFormat)
{
    EXPECT_EQ(failureText(QStringLiteral("?"), ToolManagerID::npm, QStringLiteral("%1%2")),
              QStringLiteral("npm couldn't update %1%2."));
    EXPECT_EQ(failureText(QStringLiteral("ENOTFOUND"), ToolManagerID::npm, QStringLiteral("%2")),
              QStringLiteral("%2 couldn't be downloaded. Check your connection and try again."));
}

TEST(NpmAdminCommand, OnlyForAPlainNpmPackageWhoseFailureIsTheAdminText)
{
    struct Case {
        const char *name;
        ToolUpdate row;
        QString failure;
        std::optional<QString> command;
    };
    ToolUpdate pnpmRow = npmRow(QStringLiteral("typescript"), QStringLiteral("5.4.5"));
    pnpmRow.manager = ToolManagerID::pnpm;
    const Case cases[] = {
        {"a package", npmRow(QStringLiteral("typescript"), QStringLiteral("5.4.5")), npmAdmin,
         QStringLiteral("sudo npm install -g typescript@5.4.5")},
        {"a scoped package", npmRow(QStringLiteral("@angular/cli"), QStringLiteral("17.3.0-rc.1+b2")), npmAdmin,
         QStringLiteral("sudo npm install -g @angular/cli@17.3.0-rc.1+b2")},
        {"dots, tildes and underscores", npmRow(QStringLiteral("a.b~c_d-e"), QStringLiteral("1")), npmAdmin,
         QStringLiteral("sudo npm install -g a.b~c_d-e@1")},
        {"a capital letter", npmRow(QStringLiteral("TypeScript"), QStringLiteral("5.4.5")), npmAdmin, std::nullopt},
        {"a space in the name", npmRow(QStringLiteral("type script"), QStringLiteral("5.4.5")), npmAdmin, std::nullopt},
        {"a space in the version", npmRow(QStringLiteral("typescript"), QStringLiteral("5.4.5 ;rm")), npmAdmin,
         std::nullopt},
        {"shell characters", npmRow(QStringLiteral("x;rm"), QStringLiteral("1")), npmAdmin, std::nullopt},
        // A line feed in a pasted command would run the part before it at once.
        {"a line feed after the name", npmRow(QStringLiteral("typescript\n"), QStringLiteral("5.4.5")), npmAdmin,
         std::nullopt},
        {"a line feed after the version", npmRow(QStringLiteral("typescript"), QStringLiteral("5.4.5\n")), npmAdmin,
         std::nullopt},
        {"a name npm would read as an option", npmRow(QStringLiteral("-g"), QStringLiteral("1")), npmAdmin,
         std::nullopt},
        {"a scope without a package", npmRow(QStringLiteral("@scope/"), QStringLiteral("1")), npmAdmin, std::nullopt},
        {"a pnpm row", pnpmRow, npmAdmin, std::nullopt},
        {"another failure", npmRow(QStringLiteral("typescript"), QStringLiteral("5.4.5")), brewFolder, std::nullopt},
        {"the admin text with more to it", npmRow(QStringLiteral("typescript"), QStringLiteral("5.4.5")),
         npmAdmin + u' ', std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(npmAdminCommand(c.row, c.failure), c.command);
    }
    // The admin text is the one the failure text gives, so the two meet.
    EXPECT_EQ(npmAdminCommand(npmRow(QStringLiteral("x"), QStringLiteral("2")),
                              failureText(QStringLiteral("EACCES"), ToolManagerID::npm, QStringLiteral("x"))),
              QStringLiteral("sudo npm install -g x@2"));
}
