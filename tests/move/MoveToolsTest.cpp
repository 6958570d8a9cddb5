#include "move/MoveCenter.h"
#include "move/MoveToolListing.h"
#include "move/MoveToolNames.h"

#include "platform/SystemPaths.h"
#include "support/Await.h"
#include "support/FakeToolManagers.h"
#include "support/Printers.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "tools/ToolShell.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

namespace {

const QStringList managerNames{QStringLiteral("brew"), QStringLiteral("npm"), QStringLiteral("pnpm"),
                               QStringLiteral("uv")};

// The move's tool steps over the stand-in managers of this test's system root, through one
// shell as the program has it.
struct MoveTools {
    static constexpr MoveToolTimeouts testTimeouts{
        .listing = 10, .brewInstall = 10, .packageInstall = 10, .uvInstall = 10};

    MoveFile::Tools inventory(MoveToolTimeouts timeouts = testTimeouts)
    {
        MoveFile::Tools unsettled;
        unsettled.homebrew = QStringList{QStringLiteral("unsettled")};
        return settleWithin(MoveCenter::toolInventory(context(), timeouts)).value_or(unsettled);
    }

    std::optional<bool> install(QStringList homebrew, QStringList npm, QStringList pnpm, QStringList uv,
                                MoveToolTimeouts timeouts = testTimeouts)
    {
        return settleWithin(MoveCenter::installTools(context(), homebrew, npm, pnpm, uv, timeouts));
    }

    MoveCenter::RunContext context() { return {&shell, SystemPaths(systemRoot()), {}}; }

    int callCount() const
    {
        int count = 0;
        for (const QString &tool : managerNames)
            count += int(managers.calls(tool).size());
        return count;
    }

    QString printed(const char *name, const QByteArray &bytes)
    {
        const QString path = testRoot() + QStringLiteral("/printed/") + QString::fromLatin1(name);
        writeFile(path, bytes);
        return path;
    }

    FakeToolManagers managers{systemRoot()};
    ScopedEnv loginShell{"SHELL", managers.loginShell()};
    ToolShell shell{SystemPaths(systemRoot())};
};

QStringList args(std::initializer_list<const char *> words)
{
    QStringList list;
    for (const char *word : words)
        list.append(QString::fromUtf8(word));
    return list;
}

} // namespace

TEST(MoveToolListing, ReadsWhatEachManagerPrints)
{
    EXPECT_EQ(MoveToolListing::formulaNames("wget\n\njq\r\nffmpeg\n"), args({"wget", "jq", "ffmpeg"}));
    EXPECT_EQ(MoveToolListing::formulaNames(" spaced \x0bz\xe2\x80\xa8y\nz\n"), args({" spaced ", "z", "y", "z"}));
    EXPECT_TRUE(MoveToolListing::formulaNames("\n\n").isEmpty());

    const struct {
        const char *what;
        const char *output;
        QStringList names;
    } packages[] = {
        {"npm with itself and corepack",
         R"({"name":"lib","dependencies":{"typescript":{"version":"5.4.5"},"npm":{},"corepack":{}}})",
         args({"typescript"})},
        {"pnpm's folders, only the first counted",
         R"([{"dependencies":{"zx":{},"pnpm":{}}},{"dependencies":{"other":{}}}])", args({"zx"})},
        {"code-point order", R"({"dependencies":{"abc":{},"Zed":{},"@scope/x":{}}})", args({"@scope/x", "Zed", "abc"})},
        {"an empty array", "[]", {}},
        {"no dependencies", R"({"name":"lib"})", {}},
        {"dependencies that are no object", R"({"dependencies":["a"]})", {}},
        {"an array holding no object", R"([1, {"dependencies":{"a":{}}}])", {}},
        {"no JSON", "npm ERR! code EACCES", {}},
    };
    for (const auto &c : packages)
        EXPECT_EQ(MoveToolListing::globalPackageNames(c.output), c.names) << c.what;

    EXPECT_EQ(MoveToolListing::uvToolNames("ruff v0.4.2\n- ruff\nblack v24.2.0\n- black\n- blackd\nodd 1.0\n"),
              args({"ruff", "black"}));
}

TEST(MoveToolNames, PassesOnlyWhatCannotBeReadAsAnOptionOrMore)
{
    const struct {
        ToolManagerID manager;
        const char *name;
        bool installable;
    } cases[] = {
        {ToolManagerID::homebrew, "wget", true},
        {ToolManagerID::homebrew, "user/tap/tool", true},
        {ToolManagerID::homebrew, "postgresql@16", true},
        {ToolManagerID::homebrew, "--force", false},
        {ToolManagerID::homebrew, "-v", false},
        {ToolManagerID::homebrew, "two words", false},
        {ToolManagerID::homebrew, "line\nbreak", false},
        {ToolManagerID::homebrew, "", false},
        {ToolManagerID::npm, "typescript", true},
        {ToolManagerID::npm, "@scope/x", true},
        {ToolManagerID::npm, "lodash.merge", true},
        {ToolManagerID::npm, "--prefix=x", false},
        {ToolManagerID::npm, "a/b", false},
        {ToolManagerID::npm, "@scope/", false},
        {ToolManagerID::npm, "@/x", false},
        {ToolManagerID::npm, "x@latest", false},
        {ToolManagerID::npm, "git+https://example.com/x.git", false},
        {ToolManagerID::pnpm, "@scope/x", true},
        {ToolManagerID::pnpm, "tab\tname", false},
        {ToolManagerID::uv, "ruff", true},
        {ToolManagerID::uv, "zope.interface", true},
        {ToolManagerID::uv, "Django", true},
        {ToolManagerID::uv, "a_", false},
        {ToolManagerID::uv, "ruff==0.4", false},
        {ToolManagerID::uv, "-e", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MoveToolNames::isInstallable(c.manager, QString::fromUtf8(c.name)), c.installable)
            << rawValue(c.manager).toStdString() << " " << c.name;
    EXPECT_FALSE(MoveToolNames::isInstallable(ToolManagerID::homebrew, QStringLiteral("a") + QChar(u'\0')));
    EXPECT_FALSE(MoveToolNames::isInstallable(ToolManagerID::homebrew, QStringLiteral("a\u200bb")));
}

TEST(MoveTools, AMacWithoutManagersListsNothingAndRunsNothing)
{
    MoveTools tools;
    for (const QString &tool : managerNames)
        tools.managers.uninstall(tool);
    EXPECT_EQ(tools.inventory(), MoveFile::Tools{});
    EXPECT_EQ(tools.install(args({"wget"}), args({"typescript"}), args({"zx"}), args({"ruff"})), true);
    EXPECT_EQ(tools.callCount(), 0);
}

TEST(MoveTools, InventoryAsksEachManagerInTurn)
{
    MoveTools tools;
    tools.managers.install(ToolShelf::npm, QStringLiteral("@scope/x"), QStringLiteral("1.0.0"),
                           QStringLiteral("1.0.0"));
    tools.managers.install(ToolShelf::npm, QStringLiteral("Zed"), QStringLiteral("1.0.0"), QStringLiteral("1.0.0"));
    const MoveFile::Tools found = tools.inventory();
    EXPECT_EQ(found.homebrew, args({"testball", "wget"}));
    EXPECT_EQ(found.npm, args({"@scope/x", "Zed", "cat", "chai", "dog"}));
    EXPECT_EQ(found.pnpm, args({"is-negative", "is-positive"}));
    EXPECT_EQ(found.uv, args({"black"}));
    EXPECT_EQ(tools.managers.calls(QStringLiteral("brew")),
              QList<QStringList>{args({"leaves", "--installed-on-request"})});
    EXPECT_EQ(tools.managers.calls(QStringLiteral("npm")),
              QList<QStringList>{args({"ls", "-g", "--depth=0", "--json"})});
    EXPECT_EQ(tools.managers.calls(QStringLiteral("pnpm")),
              QList<QStringList>{args({"list", "-g", "--depth=0", "--json"})});
    EXPECT_EQ(tools.managers.calls(QStringLiteral("uv")), QList<QStringList>{args({"tool", "list"})});
}

TEST(MoveTools, InventoryReadsAListingPrintedWithAFailedStatus)
{
    MoveTools tools;
    const QString listing =
        tools.printed("npm-ls.json", R"({"problems":["missing: x"],"dependencies":{"typescript":{},"npm":{}}})");
    tools.managers.answer(ToolCommand::npmList, {.standardOutput = listing, .exitCode = 1});
    EXPECT_EQ(tools.inventory().npm, args({"typescript"}));
}

TEST(MoveTools, InventoryFindsHomebrewOnlyWhereItInstallsItself)
{
    MoveTools tools;
    tools.managers.unlinkBrew();
    const MoveFile::Tools found = tools.inventory();
    EXPECT_TRUE(found.homebrew.isEmpty());
    EXPECT_TRUE(tools.managers.calls(QStringLiteral("brew")).isEmpty());
    EXPECT_FALSE(found.npm.isEmpty());
}

TEST(MoveTools, ABrewListingPastItsTimeOutListsNoFormulaButTheRest)
{
    MoveTools tools;
    tools.managers.slowDown(ToolCommand::brewLeaves, 5s);
    MoveToolTimeouts timeouts = MoveTools::testTimeouts;
    timeouts.listing = 1;
    const MoveFile::Tools found = tools.inventory(timeouts);
    EXPECT_TRUE(found.homebrew.isEmpty());
    EXPECT_EQ(found.npm, args({"cat", "chai", "dog"}));
    EXPECT_EQ(found.pnpm, args({"is-negative", "is-positive"}));
    EXPECT_EQ(found.uv, args({"black"}));
}

TEST(MoveTools, InstallsEachManagersToolsInOneCommandAndUvToolsOneByOne)
{
    MoveTools tools;
    EXPECT_EQ(tools.install(args({"a", "user/tap/b"}), args({"@scope/x", "y"}), args({"p"}), args({"ruff", "httpie"})),
              true);
    const auto &managers = tools.managers;
    EXPECT_EQ(managers.calls(QStringLiteral("brew")),
              QList<QStringList>{args({"install", "--formula", "a", "user/tap/b"})});
    EXPECT_EQ(managers.calls(QStringLiteral("npm")), QList<QStringList>{args({"install", "-g", "@scope/x", "y"})});
    EXPECT_EQ(managers.calls(QStringLiteral("pnpm")), QList<QStringList>{args({"add", "-g", "p"})});
    EXPECT_EQ(managers.calls(QStringLiteral("uv")),
              (QList<QStringList>{args({"tool", "install", "ruff"}), args({"tool", "install", "httpie"})}));
    EXPECT_EQ(managers.installedVersion(ToolShelf::npm, QStringLiteral("@scope/x")), QStringLiteral("1.0.0"));
    EXPECT_EQ(managers.installedVersion(ToolShelf::formulae, QStringLiteral("user/tap/b")), QStringLiteral("1.0"));

    const QStringList brewVariables{QStringLiteral("HOMEBREW_NO_AUTO_UPDATE"),
                                    QStringLiteral("HOMEBREW_NO_INSTALL_UPGRADE"),
                                    QStringLiteral("HOMEBREW_NO_INSTALLED_DEPENDENTS_CHECK")};
    for (const QString &variable : brewVariables) {
        EXPECT_EQ(managers.environment(QStringLiteral("brew"), 0).value(variable), QStringLiteral("1"))
            << variable.toStdString();
        for (const char *other : {"npm", "pnpm", "uv"})
            EXPECT_FALSE(managers.environment(QString::fromLatin1(other), 0).contains(variable)) << other;
    }
    EXPECT_EQ(tools.install({}, {}, {}, {}), true);
    EXPECT_EQ(managers.calls(QStringLiteral("brew")).size(), 1);
}

TEST(MoveTools, AFailedInstallFailsTheAnswerButTheOthersStillRun)
{
    // Each manager fails alone: one failure is enough to fail the answer.
    const struct {
        const char *name;
        ToolCommand failing;
        int exitCode;
    } cases[] = {
        {"homebrew", ToolCommand::brewInstallFormulae, 1},
        {"npm", ToolCommand::npmInstall, 1},
        {"pnpm", ToolCommand::pnpmAdd, 1},
        {"uv", ToolCommand::uvInstall, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MoveTools tools;
        tools.managers.answer(c.failing, {.exitCode = c.exitCode});
        EXPECT_EQ(
            tools.install(args({"wget", "jq"}), args({"typescript"}), args({"prettier"}), args({"ruff", "black"})),
            false);
        EXPECT_EQ(tools.managers.calls(QStringLiteral("brew")).size(), 1);
        EXPECT_EQ(tools.managers.calls(QStringLiteral("npm")).size(), 1);
        EXPECT_EQ(tools.managers.calls(QStringLiteral("pnpm")).size(), 1);
        EXPECT_EQ(tools.managers.calls(QStringLiteral("uv")).size(), 2);
    }
}

TEST(MoveTools, AnInstallPastItsTimeOutFails)
{
    MoveTools tools;
    tools.managers.slowDown(ToolCommand::pnpmAdd, 5s);
    MoveToolTimeouts timeouts = MoveTools::testTimeouts;
    timeouts.packageInstall = 1;
    EXPECT_EQ(tools.install({}, {}, args({"p"}), args({"ruff"}), timeouts), false);
    EXPECT_EQ(tools.managers.calls(QStringLiteral("uv")).size(), 1);
}

TEST(MoveTools, AMissingManagerIsSkippedWithoutFailing)
{
    MoveTools tools;
    tools.managers.uninstall(QStringLiteral("npm"));
    tools.managers.unlinkBrew();
    EXPECT_EQ(tools.install(args({"a"}), args({"y"}), args({"p"}), args({"ruff"})), true);
    EXPECT_TRUE(tools.managers.calls(QStringLiteral("brew")).isEmpty());
    EXPECT_EQ(tools.managers.calls(QStringLiteral("pnpm")).size(), 1);
    EXPECT_EQ(tools.managers.calls(QStringLiteral("uv")).size(), 1);
}

TEST(MoveTools, ANameThatCouldBeAnOptionIsNeverPassed)
{
    MoveTools tools;
    EXPECT_EQ(tools.install(args({"-v", "wget"}), args({"--prefix=x", "typescript"}), args({"a b"}), args({"ruff"})),
              false);
    EXPECT_EQ(tools.managers.calls(QStringLiteral("brew")), QList<QStringList>{args({"install", "--formula", "wget"})});
    EXPECT_EQ(tools.managers.calls(QStringLiteral("npm")), QList<QStringList>{args({"install", "-g", "typescript"})});
    EXPECT_TRUE(tools.managers.calls(QStringLiteral("pnpm")).isEmpty());
    EXPECT_EQ(tools.managers.calls(QStringLiteral("uv")).size(), 1);
}
