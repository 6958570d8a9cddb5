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
using namespace Qt::StringLiterals;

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
    EXPECT_EQ(MoveToolListing::tapNames("homebrew/services\n user/tap \r\n\n"),
              args({"homebrew/services", "user/tap"}));
}

TEST(MoveToolNames, PassesOnlyWhatEachRegistryNames)
{
    constexpr auto brew = ToolManagerID::homebrew;
    constexpr auto npm = ToolManagerID::npm;
    constexpr auto pnpm = ToolManagerID::pnpm;
    constexpr auto uv = ToolManagerID::uv;
    constexpr auto notAName = MoveToolNames::Refusal::notAPackageName;
    constexpr auto noTap = MoveToolNames::Refusal::tapNotAdded;
    const QString longest = QStringLiteral("@scope/") + QString(207, u'a');
    // This Mac has tapped user/tap, written as brew may print it.
    const QStringList taps{QStringLiteral("User/Tap"), QStringLiteral("homebrew/services")};
    const struct {
        ToolManagerID manager;
        QString name;
        std::optional<MoveToolNames::Refusal> refusal;
    } cases[] = {
        // Homebrew: real formula names, and names from the official or this Mac's taps.
        {brew, u"wget"_s, {}},
        {brew, u"python@3.12"_s, {}},
        {brew, u"gtk+3"_s, {}},
        {brew, u"postgresql@16"_s, {}},
        {brew, u"libxml++3"_s, {}},
        {brew, u"sdl2_image"_s, {}},
        {brew, u"7zip"_s, {}},
        {brew, u"user/tap/tool"_s, {}},
        {brew, u"homebrew/core/wget"_s, {}},
        {brew, u"homebrew/cask/firefox"_s, {}},
        {brew, u"homebrew/services/x"_s, {}},
        // ...a tap this Mac lacks, which a move file cannot add.
        {brew, u"evil/tap/formula"_s, noTap},
        {brew, u"user/homebrew-tap/tool"_s, noTap},
        // ...never a path, a formula file, a URL, an option or more than a name.
        {brew, u"/tmp/quillmoss/local.rb"_s, notAName},
        {brew, u"local.rb"_s, notAName},
        {brew, u"https://127.0.0.1:1/x.rb"_s, notAName},
        {brew, u"./wget"_s, notAName},
        {brew, u"../wget"_s, notAName},
        {brew, u".."_s, notAName},
        {brew, u"user/tap/../x"_s, notAName},
        {brew, u"user//x"_s, notAName},
        {brew, u"a/b/c/d"_s, notAName},
        {brew, u"user/tap"_s, notAName},
        {brew, u"Wget"_s, notAName},
        {brew, u"@wget"_s, notAName},
        {brew, u"--force"_s, notAName},
        {brew, u"-v"_s, notAName},
        {brew, u"two words"_s, notAName},
        {brew, u"line\nbreak"_s, notAName},
        {brew, u""_s, notAName},
        // npm and pnpm: plain and scoped names, upper case as old packages have it.
        {npm, u"typescript"_s, {}},
        {npm, u"@scope/name"_s, {}},
        {npm, u"@types/node"_s, {}},
        {npm, u"lodash.merge"_s, {}},
        {npm, u"JSONStream"_s, {}},
        {npm, u"left_pad-2"_s, {}},
        {npm, longest, {}},
        {npm, longest + u'a', notAName},
        // ...never a path, a tarball, a URL, a git spec, a version or a reserved name.
        {npm, u".."_s, notAName},
        {npm, u"."_s, notAName},
        {npm, u"evil.tgz"_s, notAName},
        {npm, u"evil.tar"_s, notAName},
        {npm, u"evil.TAR.GZ"_s, notAName},
        {npm, u"./evil"_s, notAName},
        {npm, u"~/evil"_s, notAName},
        {npm, u"/abs/evil"_s, notAName},
        {npm, u"a/b"_s, notAName},
        {npm, u"git+https://example.com/x.git"_s, notAName},
        {npm, u"github:user/repo"_s, notAName},
        {npm, u"https://example.com/x.tgz"_s, notAName},
        {npm, u"x@latest"_s, notAName},
        {npm, u"@scope/x@1.0.0"_s, notAName},
        {npm, u"@scope/"_s, notAName},
        {npm, u"@/x"_s, notAName},
        {npm, u"@scope/.hidden"_s, notAName},
        {npm, u"@scope/a/b"_s, notAName},
        {npm, u"_private"_s, notAName},
        {npm, u".hidden"_s, notAName},
        {npm, u"node_modules"_s, notAName},
        {npm, u"favicon.ico"_s, notAName},
        {npm, u"fun!"_s, notAName},
        {npm, u"it's"_s, notAName},
        {npm, u"(x)"_s, notAName},
        {npm, u"~x"_s, notAName},
        {npm, u"a*"_s, notAName},
        {npm, u"caf\u00e9"_s, notAName},
        {npm, u"--prefix=x"_s, notAName},
        {pnpm, u"@scope/x"_s, {}},
        {pnpm, u"tab\tname"_s, notAName},
        {pnpm, u"evil.tgz"_s, notAName},
        // uv: PyPI names, in any letter case.
        {uv, u"ruff"_s, {}},
        {uv, u"black"_s, {}},
        {uv, u"Django"_s, {}},
        {uv, u"zope.interface"_s, {}},
        {uv, u"discord.py"_s, {}},
        {uv, u"a"_s, {}},
        // ...never a wheel, a source archive, a URL, a path, a version or extras.
        {uv, u"x.whl"_s, notAName},
        {uv, u"x.tar.gz"_s, notAName},
        {uv, u"x-1.0.ZIP"_s, notAName},
        {uv, u"./x"_s, notAName},
        {uv, u"/abs/x"_s, notAName},
        {uv, u"https://example.com/x.whl"_s, notAName},
        {uv, u"git+https://example.com/x"_s, notAName},
        {uv, u"ruff==0.4"_s, notAName},
        {uv, u"black[d]"_s, notAName},
        {uv, u"a_"_s, notAName},
        {uv, u"-e"_s, notAName},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(rawValue(c.manager).toStdString() + " " + c.name.toStdString());
        const std::optional<MoveToolNames::Refusal> refusal = MoveToolNames::refusal(c.manager, c.name, taps);
        EXPECT_EQ(refusal.has_value(), c.refusal.has_value());
        if (refusal && c.refusal) {
            EXPECT_EQ(rawValue(*refusal), rawValue(*c.refusal));
        }
        EXPECT_EQ(MoveToolNames::isInstallable(c.manager, c.name, taps), !c.refusal);
    }
    // Characters that do not print, whatever the manager.
    for (const QString &name : {u"a"_s + QChar(u'\0'), u"a\u200bb"_s, u"a\u202eb"_s, u"a\u2028b"_s, u"wget\r"_s}) {
        for (const ToolManagerID manager : {brew, npm, pnpm, uv})
            EXPECT_EQ(MoveToolNames::refusal(manager, name, taps), notAName) << name.toStdString();
    }
    // Without the Mac's taps only the official ones count.
    EXPECT_EQ(MoveToolNames::refusal(brew, u"user/tap/tool"_s, {}), noTap);
    EXPECT_EQ(MoveToolNames::refusal(brew, u"homebrew/core/wget"_s, {}), std::nullopt);
}

TEST(MoveToolNames, JudgingAFilesToolsKeepsItsOrder)
{
    const MoveFile::Tools tools{{u"wget"_s, u"evil/tap/formula"_s, u"/x/local.rb"_s, u"jq"_s},
                                {u".."_s, u"typescript"_s, u"evil.tgz"_s},
                                {u"@scope/x"_s},
                                {u"x.whl"_s, u"ruff"_s}};
    const MoveToolNames::Judged judged = MoveToolNames::judge(tools, {});
    EXPECT_EQ(judged.accepted,
              (MoveFile::Tools{{u"wget"_s, u"jq"_s}, {u"typescript"_s}, {u"@scope/x"_s}, {u"ruff"_s}}));
    using Refusal = MoveToolNames::Refusal;
    const QList<MoveToolNames::Refused> refused{
        {ToolManagerID::homebrew, u"evil/tap/formula"_s, Refusal::tapNotAdded},
        {ToolManagerID::homebrew, u"/x/local.rb"_s, Refusal::notAPackageName},
        {ToolManagerID::npm, u".."_s, Refusal::notAPackageName},
        {ToolManagerID::npm, u"evil.tgz"_s, Refusal::notAPackageName},
        {ToolManagerID::uv, u"x.whl"_s, Refusal::notAPackageName},
    };
    EXPECT_TRUE(judged.refused == refused);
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
    tools.managers.answer(ToolCommand::brewTaps, {.standardOutput = tools.printed("taps", "user/tap\n")});
    EXPECT_EQ(tools.install(args({"a", "user/tap/b"}), args({"@scope/x", "y"}), args({"p"}), args({"ruff", "httpie"})),
              true);
    const auto &managers = tools.managers;
    // A name from a tap is checked against the taps brew lists now.
    EXPECT_EQ(managers.calls(QStringLiteral("brew")),
              (QList<QStringList>{args({"tap"}), args({"install", "--formula", "a", "user/tap/b"})}));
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
        EXPECT_EQ(managers.environment(QStringLiteral("brew"), 1).value(variable), QStringLiteral("1"))
            << variable.toStdString();
        for (const char *other : {"npm", "pnpm", "uv"})
            EXPECT_FALSE(managers.environment(QString::fromLatin1(other), 0).contains(variable)) << other;
    }
    EXPECT_EQ(tools.install({}, {}, {}, {}), true);
    EXPECT_EQ(managers.calls(QStringLiteral("brew")).size(), 2);
}

TEST(MoveTools, ManyNamesAreHandedToTheirManagerInBatches)
{
    // More names than one command line may carry go to the manager in several runs, each
    // with a bounded share, together every name once in the file's order.
    QStringList many;
    for (int i = 0; i < 450; ++i)
        many.append(QStringLiteral("tool%1").arg(i));
    MoveTools tools;
    // Only the command lines count here, not what each name would install.
    tools.managers.answer(ToolCommand::brewInstallFormulae, {});
    tools.managers.answer(ToolCommand::npmInstall, {});
    EXPECT_EQ(tools.install(many, many, {}, {}), true);
    const struct {
        const char *tool;
        QStringList command;
    } cases[] = {
        {"brew", args({"install", "--formula"})},
        {"npm", args({"install", "-g"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        const QList<QStringList> calls = tools.managers.calls(QString::fromLatin1(c.tool));
        EXPECT_GE(calls.size(), 3);
        QStringList handed;
        for (const QStringList &call : calls) {
            ASSERT_EQ(call.mid(0, c.command.size()), c.command);
            const QStringList batch = call.mid(c.command.size());
            EXPECT_FALSE(batch.isEmpty());
            EXPECT_LE(batch.size(), 200);
            handed += batch;
        }
        EXPECT_EQ(handed, many);
    }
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

// Each manager reads a path, a tarball, a wheel, a URL or a tap's name as something to
// install; only names of its registry, and taps this Mac has, reach it.
TEST(MoveTools, OnlyPackageNamesReachTheManagers)
{
    MoveTools tools;
    tools.managers.answer(ToolCommand::brewTaps, {.standardOutput = tools.printed("taps", "user/tap\n")});
    const QString local = testRoot() + QStringLiteral("/local.rb");
    ASSERT_TRUE(writeFile(local, "class Local < Formula; end\n"));
    const QStringList formulae{u"evil/tap/formula"_s, local, u"https://127.0.0.1:1/x.rb"_s, u"user/tap/good"_s,
                               u"wget"_s};
    EXPECT_EQ(tools.install(formulae, args({"..", ".", "evil.tgz", "typescript"}), args({"../x", "zx"}),
                            args({"x.whl", "x.tar.gz", "ruff"})),
              false);
    EXPECT_EQ(tools.managers.calls(QStringLiteral("brew")),
              (QList<QStringList>{args({"tap"}), args({"install", "--formula", "user/tap/good", "wget"})}));
    EXPECT_EQ(tools.managers.calls(QStringLiteral("npm")), QList<QStringList>{args({"install", "-g", "typescript"})});
    EXPECT_EQ(tools.managers.calls(QStringLiteral("pnpm")), QList<QStringList>{args({"add", "-g", "zx"})});
    EXPECT_EQ(tools.managers.calls(QStringLiteral("uv")), QList<QStringList>{args({"tool", "install", "ruff"})});

    // A manager whose every name is refused is not run at all.
    EXPECT_EQ(tools.install(args({"evil/tap/x"}), args({"evil.tgz"}), {}, args({"x.whl"})), false);
    EXPECT_EQ(tools.managers.calls(QStringLiteral("brew")).size(), 3);
    EXPECT_EQ(tools.managers.calls(QStringLiteral("npm")).size(), 1);
    EXPECT_EQ(tools.managers.calls(QStringLiteral("uv")).size(), 1);
}
