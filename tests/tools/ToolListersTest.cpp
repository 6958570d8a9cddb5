#include "ToolCenterHarness.h"
#include "support/Printers.h"
#include "support/TestFiles.h"
#include "tools/ToolFailureText.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using test::FakeToolManagers;
using test::ToolAnswer;
using test::ToolCenterHarness;
using test::ToolCommand;
using CheckResult = ToolCenter::CheckResult;

namespace {

QString fixture(const char *relative)
{
    return FakeToolManagers::fixture(QString::fromLatin1(relative));
}

// A file of the test's own for a stand-in to print.
QString output(const char *name, const QByteArray &bytes)
{
    const QString path = test::testRoot() + QStringLiteral("/outputs/") + QString::fromLatin1(name);
    test::writeFile(path, bytes);
    return path;
}

CheckResult list(ToolCenter &center, ToolManagerID manager)
{
    center.setCheckSteps({{manager, {0, 2}}});
    switch (manager) {
    case ToolManagerID::npm:
        return test::settle(center.listNpm());
    case ToolManagerID::pnpm:
        return test::settle(center.listPnpm());
    case ToolManagerID::uv:
    case ToolManagerID::homebrew:
        break;
    }
    return test::settle(center.listUv());
}

int stepsDone(const ToolCenter &center, ToolManagerID manager)
{
    return center.checkSteps().value(manager).done;
}

ToolUpdate npmRow()
{
    ToolUpdate row;
    row.manager = ToolManagerID::npm;
    row.name = QStringLiteral("eslint");
    row.latest = QStringLiteral("9.0.0");
    return row;
}

} // namespace

TEST(ToolListers, AProgramThatIsNotInstalledStartsNothingAndCountsNoStep)
{
    ToolCenterHarness h;
    for (const ToolManagerID manager : {ToolManagerID::npm, ToolManagerID::pnpm, ToolManagerID::uv}) {
        SCOPED_TRACE(rawValue(manager).toStdString());
        h.managers.uninstall(rawValue(manager));
        EXPECT_EQ(list(h.center, manager), CheckResult::notInstalled());
        EXPECT_EQ(stepsDone(h.center, manager), 0);
        EXPECT_TRUE(h.managers.calls(rawValue(manager)).isEmpty());
    }
}

TEST(ToolListers, NpmAndPnpmAnswerByWhatTheyPrintedBeforeTheirStatus)
{
    ToolCenterHarness h;
    struct Case {
        const char *what;
        ToolManagerID manager;
        ToolAnswer answer;
        // The rows' names, or nothing for a failure.
        std::optional<QStringList> rows;
        int steps;
    };
    const Case cases[] = {
        {"npm prints rows and exits 1",
         ToolManagerID::npm,
         {.standardOutput = fixture("npm/outdated.json"), .exitCode = 1},
         QStringList{QStringLiteral("cat"), QStringLiteral("chai"), QStringLiteral("dog")},
         2},
        {"npm prints nothing and exits 0", ToolManagerID::npm, {}, QStringList{}, 2},
        {"npm prints nothing, exits 1, EACCES on stderr",
         ToolManagerID::npm,
         {.standardError = fixture("npm/eacces-npm-10.2.txt"), .exitCode = 1},
         std::nullopt,
         1},
        {"npm prints an error, not JSON, and exits 0",
         ToolManagerID::npm,
         {.standardOutput = fixture("npm/eacces-npm-error.txt")},
         std::nullopt,
         1},
        {"pnpm prints rows",
         ToolManagerID::pnpm,
         {.standardOutput = fixture("pnpm/outdated.json")},
         QStringList{QStringLiteral("is-negative"), QStringLiteral("is-positive")},
         2},
        {"pnpm is not set up",
         ToolManagerID::pnpm,
         {.standardError = fixture("pnpm/no-global-bin-dir.txt"), .exitCode = 1},
         std::nullopt,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        h.managers.answer(c.manager == ToolManagerID::npm ? ToolCommand::npmOutdated : ToolCommand::pnpmOutdated,
                          c.answer);
        const CheckResult result = list(h.center, c.manager);
        EXPECT_EQ(stepsDone(h.center, c.manager), c.steps);
        if (c.rows) {
            ASSERT_TRUE(result.rows);
            EXPECT_EQ(test::namesOf(*result.rows), *c.rows);
            continue;
        }
        ASSERT_FALSE(result.rows);
        ASSERT_TRUE(result.failure);
        // The text made of what the run printed, both streams together.
        const QByteArray printed =
            test::readFile(c.answer.standardOutput) + '\n' + test::readFile(c.answer.standardError);
        EXPECT_EQ(*result.failure,
                  failureText(QString::fromUtf8(printed), c.manager, QStringLiteral("global packages")));
    }
    // npm's permission problem is the one that offers the Terminal command.
    h.managers.answer(ToolCommand::npmOutdated, {.standardError = fixture("npm/eacces-npm-10.2.txt"), .exitCode = 1});
    const CheckResult eacces = list(h.center, ToolManagerID::npm);
    ASSERT_TRUE(eacces.failure);
    EXPECT_TRUE(npmAdminCommand(npmRow(), *eacces.failure));

    EXPECT_EQ(h.managers.calls(QStringLiteral("npm")).last(),
              (QStringList{QStringLiteral("outdated"), QStringLiteral("-g"), QStringLiteral("--json")}));
    EXPECT_EQ(h.managers.calls(QStringLiteral("pnpm")).last(),
              (QStringList{QStringLiteral("outdated"), QStringLiteral("-g"), QStringLiteral("--format"),
                           QStringLiteral("json")}));
    // Run with the login shell's environment and the tool search path.
    EXPECT_EQ(h.managers.environment(QStringLiteral("npm"), 0).value(QStringLiteral("PATH")),
              test::settle(h.shell.searchPath()));
}

TEST(ToolListers, AListerThatGetsNoAnswerInTimeSaysSo)
{
    ToolCenterHarness h({}, {.homebrew = 1, .npm = 0.5, .pnpm = 0.5, .uv = 0.5});
    const ToolAnswer slow{.standardOutput = fixture("npm/outdated.json"), .delay = std::chrono::seconds(5)};
    h.managers.answer(ToolCommand::npmOutdated, slow);
    h.managers.answer(ToolCommand::pnpmOutdated, slow);
    h.managers.answer(ToolCommand::uvOutdated, slow);
    EXPECT_EQ(list(h.center, ToolManagerID::npm), CheckResult::failed(QStringLiteral("npm didn't answer in time.")));
    EXPECT_EQ(list(h.center, ToolManagerID::pnpm), CheckResult::failed(QStringLiteral("pnpm didn't answer in time.")));
    EXPECT_EQ(list(h.center, ToolManagerID::uv), CheckResult::failed(QStringLiteral("uv didn't answer in time.")));
    EXPECT_EQ(stepsDone(h.center, ToolManagerID::uv), 1);
}

TEST(ToolListers, UvListsToolsItMayUpdateAndFailsOnlyOnItsStatus)
{
    ToolCenterHarness h;
    h.managers.answer(ToolCommand::uvOutdated,
                      {.standardOutput = output("uv.txt", "pinned v1.0.0 [required: ==1.0.0] (latest: v1.1.0)\n"
                                                          "- pinned\n"
                                                          "floor v1.0.0 [required: >=1.0] (latest: v2.0.0)\n"
                                                          "- floor\n")});
    const CheckResult listed = list(h.center, ToolManagerID::uv);
    ASSERT_TRUE(listed.rows);
    ASSERT_EQ(test::namesOf(*listed.rows), QStringList{QStringLiteral("floor")});
    EXPECT_EQ(listed.rows->first().risk, ToolRisk::major);
    EXPECT_EQ(stepsDone(h.center, ToolManagerID::uv), 2);
    EXPECT_EQ(h.managers.calls(QStringLiteral("uv")).last(),
              (QStringList{QStringLiteral("tool"), QStringLiteral("list"), QStringLiteral("--outdated"),
                           QStringLiteral("--show-version-specifiers")}));

    // Whatever uv prints with status 0 is read, nothing included.
    h.managers.answer(ToolCommand::uvOutdated, {});
    EXPECT_EQ(list(h.center, ToolManagerID::uv), CheckResult::found({}));

    const ToolAnswer broken{.standardOutput = fixture("uv/tool-list-bad-environment.stdout.txt"),
                            .standardError = fixture("uv/tool-list-bad-environment.stderr.txt"),
                            .exitCode = 2};
    h.managers.answer(ToolCommand::uvOutdated, broken);
    const QByteArray printed = test::readFile(broken.standardOutput) + '\n' + test::readFile(broken.standardError);
    EXPECT_EQ(list(h.center, ToolManagerID::uv),
              CheckResult::failed(failureText(QString::fromUtf8(printed), ToolManagerID::uv, QStringLiteral("tools"))));
    EXPECT_EQ(stepsDone(h.center, ToolManagerID::uv), 1);
}
