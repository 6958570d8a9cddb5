#include "ToolCenterHarness.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace std::chrono_literals;
using test::FakeToolManagers;
using test::settled;
using test::ToolAnswer;
using test::ToolCenterHarness;
using test::ToolCommand;
using Kind = ToolCenter::ManagerState::Kind;

namespace {

const QString npm = QStringLiteral("npm");
const QString brew = QStringLiteral("brew");

ToolAnswer slowly(ToolCommand command, std::chrono::milliseconds delay)
{
    ToolAnswer answer = FakeToolManagers::recordedAnswer(command);
    answer.delay = delay;
    return answer;
}

Kind kindOf(const ToolCenter &center, ToolManagerID manager)
{
    return center.states().value(manager).kind;
}

} // namespace

TEST(ToolChecks, TurningAManagerOnSavesItAndChecksItOnceTheCallerIsDone)
{
    ToolCenterHarness h;
    h.managers.uninstall(QStringLiteral("pnpm"));
    h.center.enable(ToolManagerID::pnpm);
    EXPECT_EQ(h.defaults.arrayValue(QString::fromLatin1(ToolCenter::enabledKey)),
              PropertyValue::Array{PropertyValue(QStringLiteral("pnpm"))});
    EXPECT_EQ(kindOf(h.center, ToolManagerID::pnpm), Kind::unchecked);

    // Not installed: missing, an empty list, and the date of the check.
    ASSERT_TRUE(test::eventually([&] { return kindOf(h.center, ToolManagerID::pnpm) == Kind::missing; }));
    EXPECT_EQ(h.center.updates().value(ToolManagerID::pnpm, {ToolUpdate{}}), QList<ToolUpdate>());
    EXPECT_EQ(h.center.lastChecked(), h.clock.now());
    EXPECT_EQ(kindOf(h.center, ToolManagerID::npm), Kind::off);
}

TEST(ToolChecks, TurningAManagerOnAfterARefreshStartsANewBatchOfSteps)
{
    ToolCenterHarness h(test::enabledManagers({"homebrew", "npm"}));
    ASSERT_TRUE(settled(h.center.refresh()));
    EXPECT_EQ(h.center.checkSteps(),
              (ToolCenter::Steps{{ToolManagerID::homebrew, {4, 4}}, {ToolManagerID::npm, {2, 2}}}));
    EXPECT_EQ(h.center.checkProgress(), 1.0);

    QList<ToolCenter::Steps> seen;
    QList<std::optional<double>> progress;
    QObject::connect(&h.center, &ToolCenter::checkStepsChanged, [&] {
        seen.append(h.center.checkSteps());
        progress.append(h.center.checkProgress());
    });
    h.center.enable(ToolManagerID::uv);
    ASSERT_TRUE(test::eventually([&] { return kindOf(h.center, ToolManagerID::uv) == Kind::ready; }));
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.first(), ToolCenter::Steps{});
    EXPECT_EQ(seen.at(1), (ToolCenter::Steps{{ToolManagerID::uv, {0, 2}}}));
    EXPECT_EQ(progress.at(1), 0.0);
    EXPECT_EQ(seen.last(), (ToolCenter::Steps{{ToolManagerID::uv, {2, 2}}}));
    EXPECT_EQ(test::namesOf(h.center.updates().value(ToolManagerID::uv)), QStringList{QStringLiteral("black")});
}

TEST(ToolChecks, CheckIfStaleRefreshesOnlyAnOldCheckAndOnlyWhenNothingRuns)
{
    {
        ToolCenterHarness nothingOn;
        ASSERT_TRUE(settled(nothingOn.center.checkIfStale(60s)));
        EXPECT_FALSE(nothingOn.center.lastChecked());
        EXPECT_TRUE(nothingOn.managers.calls(brew).isEmpty());
    }

    ToolCenterHarness h(test::enabledManagers({"npm"}));
    const auto npmCalls = [&] { return h.managers.calls(npm).size(); };
    // Never checked since launch: at once.
    ASSERT_TRUE(settled(h.center.checkIfStale(60s)));
    EXPECT_EQ(npmCalls(), 1);
    EXPECT_EQ(kindOf(h.center, ToolManagerID::npm), Kind::ready);

    h.clock.advance(59s);
    ASSERT_TRUE(settled(h.center.checkIfStale(60s)));
    EXPECT_EQ(npmCalls(), 1);
    h.clock.advance(1s);
    ASSERT_TRUE(settled(h.center.checkIfStale(60s)));
    EXPECT_EQ(npmCalls(), 2);
    EXPECT_EQ(h.center.lastChecked(), h.clock.now());

    // An update run or a repair holds it off, however old the check.
    h.clock.advance(24h);
    h.center.setWorker(TaskHandle::start([](CancelToken) -> QCoro::Task<void> { co_return; }));
    ASSERT_TRUE(settled(h.center.checkIfStale(60s)));
    EXPECT_EQ(npmCalls(), 2);
    h.center.setWorker({});

    // So does a check that is running; it is not waited for.
    h.managers.answer(ToolCommand::npmOutdated, slowly(ToolCommand::npmOutdated, 1s));
    QCoro::Task<void> running = h.center.check(ToolManagerID::npm);
    ASSERT_TRUE(h.center.isChecking());
    ASSERT_TRUE(settled(h.center.checkIfStale(60s)));
    EXPECT_TRUE(h.center.isChecking());
    ASSERT_TRUE(settled(std::move(running)));
    EXPECT_EQ(npmCalls(), 3);
}

TEST(ToolChecks, ASecondRefreshChecksOnlyTheManagersNotBeingChecked)
{
    ToolCenterHarness h(test::enabledManagers({"homebrew", "npm"}));
    h.managers.answer(ToolCommand::brewOutdatedFormulae, slowly(ToolCommand::brewOutdatedFormulae, 3s));
    QCoro::Task<void> first = h.center.refresh();
    ASSERT_TRUE(test::eventually([&] { return kindOf(h.center, ToolManagerID::npm) == Kind::ready; }));
    ASSERT_EQ(kindOf(h.center, ToolManagerID::homebrew), Kind::checking);

    h.clock.advance(5s);
    ASSERT_TRUE(settled(h.center.refresh()));
    // Ended with npm's answer, without waiting for Homebrew's.
    EXPECT_EQ(kindOf(h.center, ToolManagerID::homebrew), Kind::checking);
    EXPECT_EQ(h.center.lastChecked(), h.clock.now());
    EXPECT_EQ(h.managers.calls(npm).size(), 2);

    ASSERT_TRUE(settled(std::move(first)));
    EXPECT_EQ(kindOf(h.center, ToolManagerID::homebrew), Kind::ready);
    EXPECT_EQ(h.managers.calls(brew).size(), 4);
}

TEST(ToolChecks, AManagerTurnedOffDuringItsListerStaysOffAndItsAnswerChangesNothing)
{
    ToolCenterHarness h(test::enabledManagers({"npm"}));
    h.managers.answer(ToolCommand::npmOutdated, slowly(ToolCommand::npmOutdated, 700ms));
    QCoro::Task<void> running = h.center.check(ToolManagerID::npm);
    ASSERT_TRUE(test::eventually([&] { return h.managers.calls(npm).size() == 1; }));
    h.center.disable(ToolManagerID::npm);
    ASSERT_TRUE(settled(std::move(running)));

    EXPECT_EQ(kindOf(h.center, ToolManagerID::npm), Kind::off);
    EXPECT_FALSE(h.center.updates().contains(ToolManagerID::npm));
    EXPECT_TRUE(h.center.selection().isEmpty());
    EXPECT_FALSE(h.center.lastChecked());
    // Its progress is completed all the same.
    EXPECT_EQ(h.center.checkSteps().value(ToolManagerID::npm), (ToolCenter::StepCount{2, 2}));
}

// Nobody holds the task a manager's check runs in, so a check can outlive its center and the
// shell: the program quits, or a test ends, while the login shell is still out. When the shell
// then answers, the check ends touching neither.
TEST(ToolChecks, ACheckOutlivingItsCenterAndShellEndsWithoutTouchingThem)
{
    for (const ToolManagerID manager : allCases<ToolManagerID>()) {
        SCOPED_TRACE(rawValue(manager).toStdString());
        FakeToolManagers managers{test::systemRoot()};
        // A login shell that says it has started, then answers as the stand-ins' own once the
        // test lets it.
        test::FakeTools gate;
        const QString started = gate.root() + QStringLiteral("/started");
        const QString release = gate.root() + QStringLiteral("/release");
        test::FakeTool loginShell;
        loginShell.script = test::FakeTools::utility("touch") + " "
                            + test::FakeTools::shellQuoted(QFile::encodeName(started)) + "\nwhile [ ! -e "
                            + test::FakeTools::shellQuoted(QFile::encodeName(release)) + " ]; do "
                            + test::FakeTools::utility("sleep") + " 0.02; done";
        loginShell.standardOutput = "__QUILLMOSS_ENV__PATH=" + QFile::encodeName(managers.binPath())
                                    + QByteArray(1, '\0') + "__QUILLMOSS_ENV__";
        test::ScopedEnv shellVariable("SHELL", gate.add(QStringLiteral("loginsh"), loginShell));

        test::FakeClock clock;
        test::InMemoryUserDefaults defaults(test::enabledManagers({rawValue(manager).toUtf8().constData()}));
        UserFolders folders;
        HistoryStore history{folders, defaults, clock};
        auto shell = std::make_unique<ToolShell>(SystemPaths(test::systemRoot()));
        auto center = std::make_unique<ToolCenter>(*shell, defaults, clock, history, SystemPaths(test::systemRoot()),
                                                   ToolCenterHarness::testTimeouts);
        QCoro::Task<void> check = center->check(manager);
        ASSERT_TRUE(test::eventually([&] { return QFile::exists(started); }));
        center.reset();
        shell.reset();
        ASSERT_TRUE(test::writeFile(release, {}));
        EXPECT_TRUE(settled(std::move(check)));
    }
}
