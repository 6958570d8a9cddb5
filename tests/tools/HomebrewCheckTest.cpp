#include "ToolCenterHarness.h"
#include "support/LogCapture.h"
#include "support/Printers.h"
#include "support/TestFiles.h"
#include "tools/ToolsLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

const QString brew = QStringLiteral("brew");
const QString outdatedFormulaeText = QStringLiteral("Homebrew couldn't list outdated formulae.");
const QString installedFormulaeText = QStringLiteral("Homebrew couldn't list your installed formulae.");
constexpr char caskLine[] = "Homebrew couldn't list command-line casks; showing formulae only";

constexpr std::array<ToolCommand, 4> brewCommands{ToolCommand::brewOutdatedFormulae, ToolCommand::brewInstalledFormulae,
                                                  ToolCommand::brewOutdatedCasks, ToolCommand::brewInstalledCasks};

// A file of the test's own for the stand-in brew to print.
QString output(const QString &name, const QByteArray &bytes)
{
    const QString path = test::testRoot() + QStringLiteral("/outputs/") + name;
    test::writeFile(path, bytes);
    return path;
}

QJsonObject outdatedEntry(const char *name, const char *installed, const char *latest)
{
    return {{QStringLiteral("name"), QString::fromLatin1(name)},
            {QStringLiteral("installed_versions"), QJsonArray{QString::fromLatin1(installed)}},
            {QStringLiteral("current_version"), QString::fromLatin1(latest)},
            {QStringLiteral("pinned"), false}};
}

// brew's JSON listing shape: {"formulae": [...], "casks": [...]}.
QString listing(const QString &name, const QJsonArray &formulae, const QJsonArray &casks = {})
{
    return output(
        name,
        QJsonDocument(QJsonObject{{QStringLiteral("formulae"), formulae}, {QStringLiteral("casks"), casks}}).toJson());
}

// The formulae of recorded `brew info --json=v2` outputs.
QJsonArray recordedFormulae(std::initializer_list<const char *> fixtures)
{
    QJsonArray formulae;
    for (const char *fixture : fixtures) {
        const QJsonObject recorded =
            QJsonDocument::fromJson(test::readFile(FakeToolManagers::fixture(QString::fromLatin1(fixture)))).object();
        for (const QJsonValue &formula : recorded.value(QStringLiteral("formulae")).toArray())
            formulae.append(formula);
    }
    return formulae;
}

// A command-line cask as `brew info --cask --json=v2` describes it.
QJsonObject commandLineCask(const char *token)
{
    const QString name = QString::fromLatin1(token);
    return {{QStringLiteral("token"), name},
            {QStringLiteral("full_token"), name},
            {QStringLiteral("desc"), QStringLiteral("Command-line tool")},
            {QStringLiteral("auto_updates"), false},
            {QStringLiteral("artifacts"),
             QJsonArray{QJsonObject{{QStringLiteral("binary"), QJsonArray{QStringLiteral("bin/") + name}}}}}};
}

void answerAll(FakeToolManagers &managers, std::chrono::milliseconds delay)
{
    for (const ToolCommand command : brewCommands) {
        ToolAnswer answer = FakeToolManagers::recordedAnswer(command);
        answer.delay = delay;
        managers.answer(command, answer);
    }
}

// node as an outdated formula and gcloud as an outdated command-line cask.
void answerNodeAndGcloud(FakeToolManagers &managers)
{
    managers.answer(
        ToolCommand::brewOutdatedFormulae,
        {.standardOutput = listing(QStringLiteral("node.json"), {outdatedEntry("node", "22.1.0", "22.2.0")})});
    managers.answer(ToolCommand::brewOutdatedCasks,
                    {.standardOutput = listing(QStringLiteral("gcloud-outdated.json"), {},
                                               {outdatedEntry("gcloud", "500.0.0", "501.0.0")})});
    managers.answer(ToolCommand::brewInstalledCasks,
                    {.standardOutput = listing(QStringLiteral("gcloud-info.json"), {}, {commandLineCask("gcloud")})});
}

QStringList idsOf(const QList<ToolUpdate> &rows)
{
    QStringList ids;
    for (const ToolUpdate &row : rows)
        ids.append(row.id());
    return ids;
}

int caskLines(const test::LogCapture &log)
{
    int count = 0;
    for (const test::LogLine &line : log.lines()) {
        if (line.category == QLatin1String(lcTools().categoryName()) && line.level == QtCriticalMsg
            && line.text.contains(QLatin1String(caskLine)))
            ++count;
    }
    return count;
}

} // namespace

TEST(HomebrewCheck, BrewOnlyOnTheLoginShellsPathIsMissingAndNothingRuns)
{
    ToolCenterHarness h(test::enabledManagers({"homebrew"}));
    h.managers.unlinkBrew();
    h.center.setCheckSteps({{ToolManagerID::homebrew, {0, 4}}});
    EXPECT_EQ(test::settle(h.center.listHomebrew()), ToolCenter::CheckResult::notInstalled());
    EXPECT_EQ(h.center.checkSteps().value(ToolManagerID::homebrew), (ToolCenter::StepCount{0, 4}));

    ToolUpdate earlier;
    earlier.name = QStringLiteral("git");
    h.center.setUpdates({{ToolManagerID::homebrew, {earlier}}});
    ASSERT_TRUE(settled(h.center.refresh()));
    EXPECT_EQ(h.center.states().value(ToolManagerID::homebrew).kind, Kind::missing);
    EXPECT_EQ(h.center.updates().value(ToolManagerID::homebrew, {earlier}), QList<ToolUpdate>());
    EXPECT_EQ(h.center.lastChecked(), h.clock.now());
    EXPECT_TRUE(h.managers.calls(brew).isEmpty());
}

TEST(HomebrewCheck, StartsItsFourListingsTogetherWithHomebrewsQuietSettings)
{
    ToolCenterHarness h(test::enabledManagers({"homebrew"}), {.homebrew = 20});
    answerAll(h.managers, 2s);
    QCoro::Task<void> running = h.center.refresh();
    // All four are running before the first of them has ended.
    ASSERT_TRUE(test::eventually([&] { return h.managers.calls(brew).size() == 4; }));
    EXPECT_EQ(h.managers.endedCalls(brew), 0);
    ASSERT_TRUE(settled(std::move(running)));

    const QList<QStringList> calls = h.managers.calls(brew);
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("outdated"), QStringLiteral("--formula"), QStringLiteral("--json=v2")},
          QStringList{QStringLiteral("info"), QStringLiteral("--json=v2"), QStringLiteral("--installed")},
          QStringList{QStringLiteral("outdated"), QStringLiteral("--cask"), QStringLiteral("--greedy"),
                      QStringLiteral("--json=v2")},
          QStringList{QStringLiteral("info"), QStringLiteral("--cask"), QStringLiteral("--installed"),
                      QStringLiteral("--json=v2")}}) {
        EXPECT_TRUE(calls.contains(arguments)) << arguments.join(u' ').toStdString();
    }
    const QString searchPath = test::settle(h.shell.searchPath());
    for (int call = 0; call < 4; ++call) {
        const QProcessEnvironment environment = h.managers.environment(brew, call);
        EXPECT_EQ(environment.value(QStringLiteral("PATH")), searchPath);
        for (const char *name : {"HOMEBREW_NO_AUTO_UPDATE", "HOMEBREW_NO_ENV_HINTS", "HOMEBREW_NO_ANALYTICS_MESSAGE"})
            EXPECT_EQ(environment.value(QString::fromLatin1(name)), QStringLiteral("1")) << name;
    }

    // The recorded outputs: testball outdated, no facts of it; the outdated cask is an app.
    EXPECT_EQ(h.center.states().value(ToolManagerID::homebrew).kind, Kind::ready);
    const QList<ToolUpdate> rows = h.center.updates().value(ToolManagerID::homebrew);
    ASSERT_EQ(idsOf(rows), QStringList{QStringLiteral("homebrew:testball")});
    EXPECT_EQ(rows[0].installed, QStringLiteral("0.0.1"));
    EXPECT_EQ(rows[0].latest, QStringLiteral("0.1"));
    EXPECT_FALSE(rows[0].summary);
    EXPECT_EQ(h.center.selection(), ToolCenter::Selection{QStringLiteral("homebrew:testball")});
    EXPECT_EQ(h.center.checkProgress(), 1.0);
}

TEST(HomebrewCheck, UnreadableOutdatedFormulaeFailAfterEveryBrewHasEnded)
{
    ToolCenterHarness h(test::enabledManagers({"homebrew"}), {.homebrew = 20});
    ASSERT_TRUE(settled(h.center.refresh()));
    const QList<ToolUpdate> earlier = h.center.updates().value(ToolManagerID::homebrew);
    ASSERT_FALSE(earlier.isEmpty());

    struct Case {
        const char *what;
        ToolAnswer outdated;
    };
    const Case cases[] = {
        {"status 1",
         {.standardOutput = FakeToolManagers::fixture(QStringLiteral("brew/outdated-formula.json")), .exitCode = 1}},
        {"not JSON", {.standardOutput = FakeToolManagers::fixture(QStringLiteral("uv/tool-list.txt"))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        answerAll(h.managers, 700ms);
        h.managers.answer(ToolCommand::brewOutdatedFormulae, c.outdated);
        int endedWhenLanded = -1;
        const QMetaObject::Connection landing = QObject::connect(&h.center, &ToolCenter::statesChanged, [&] {
            if (h.center.states().value(ToolManagerID::homebrew).kind == Kind::failed)
                endedWhenLanded = h.managers.endedCalls(brew);
        });
        ASSERT_TRUE(settled(h.center.refresh()));
        QObject::disconnect(landing);

        EXPECT_EQ(h.center.states().value(ToolManagerID::homebrew),
                  ToolCenter::ManagerState::failed(outdatedFormulaeText));
        EXPECT_EQ(h.center.updates().value(ToolManagerID::homebrew), earlier);
        EXPECT_EQ(endedWhenLanded, h.managers.calls(brew).size());
    }
}

TEST(HomebrewCheck, InstalledFormulaePastTheTimeOutFailWithTheStepsAtOneUntilTheAnswerLands)
{
    ToolCenterHarness h(test::enabledManagers({"homebrew"}), {.homebrew = 2});
    ToolAnswer slow = FakeToolManagers::recordedAnswer(ToolCommand::brewInstalledFormulae);
    slow.delay = 8s;
    h.managers.answer(ToolCommand::brewInstalledFormulae, slow);
    QList<ToolCenter::StepCount> seen;
    QObject::connect(&h.center, &ToolCenter::checkStepsChanged,
                     [&] { seen.append(h.center.checkSteps().value(ToolManagerID::homebrew)); });

    ASSERT_TRUE(settled(h.center.refresh()));
    EXPECT_EQ(h.center.states().value(ToolManagerID::homebrew),
              ToolCenter::ManagerState::failed(installedFormulaeText));
    EXPECT_EQ(seen, (QList<ToolCenter::StepCount>{{0, 4}, {1, 4}, {4, 4}}));
}

TEST(HomebrewCheck, CasksAndFormulaeInterleaveAndAFailedCaskListingLeavesTheFormulae)
{
    ToolCenterHarness h(test::enabledManagers({"homebrew"}));
    answerNodeAndGcloud(h.managers);
    {
        test::LogCapture log;
        ASSERT_TRUE(settled(h.center.refresh()));
        EXPECT_EQ(idsOf(h.center.updates().value(ToolManagerID::homebrew)),
                  (QStringList{QStringLiteral("homebrew:cask:gcloud"), QStringLiteral("homebrew:node")}));
        EXPECT_EQ(caskLines(log), 0);
    }

    struct Case {
        const char *what;
        ToolCommand command;
        ToolAnswer answer;
    };
    const Case cases[] = {
        {"outdated casks exit 1", ToolCommand::brewOutdatedCasks, {.exitCode = 1}},
        {"outdated casks unreadable",
         ToolCommand::brewOutdatedCasks,
         {.standardOutput = FakeToolManagers::fixture(QStringLiteral("uv/tool-list.txt"))}},
        {"installed casks exit 1", ToolCommand::brewInstalledCasks, {.exitCode = 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        answerNodeAndGcloud(h.managers);
        h.managers.answer(c.command, c.answer);
        test::LogCapture log;
        ASSERT_TRUE(settled(h.center.refresh()));
        EXPECT_EQ(h.center.states().value(ToolManagerID::homebrew).kind, Kind::ready);
        EXPECT_EQ(idsOf(h.center.updates().value(ToolManagerID::homebrew)),
                  QStringList{QStringLiteral("homebrew:node")});
        EXPECT_EQ(caskLines(log), 1);
    }
}

TEST(HomebrewCheck, AGoodCheckTicksItsUntaggedRowsAndForgetsRowsNoLongerListed)
{
    ToolCenterHarness h(test::enabledManagers({"homebrew", "npm"}));
    h.managers.answer(
        ToolCommand::brewOutdatedFormulae,
        {.standardOutput = listing(QStringLiteral("outdated.json"), {outdatedEntry("wget", "1.24.5", "1.25.0"),
                                                                     outdatedEntry("postgresql@16", "16.2", "16.3")})});
    h.managers.answer(
        ToolCommand::brewInstalledFormulae,
        {.standardOutput = listing(QStringLiteral("installed.json"),
                                   recordedFormulae({"brew/info-wget.json", "brew/info-postgresql@16.json"}))});
    // The user had unticked wget and ticked postgresql; git and wget had row states.
    h.center.setSelection({QStringLiteral("npm:eslint"), QStringLiteral("homebrew:postgresql@16")});
    const ToolCenter::RowState queued{ToolCenter::RowState::Kind::queued};
    h.center.setRowStates({{QStringLiteral("homebrew:git"), queued},
                           {QStringLiteral("homebrew:wget"), queued},
                           {QStringLiteral("npm:eslint"), queued}});

    ASSERT_TRUE(settled(h.center.check(ToolManagerID::homebrew)));
    const QList<ToolUpdate> rows = h.center.updates().value(ToolManagerID::homebrew);
    ASSERT_EQ(idsOf(rows), (QStringList{QStringLiteral("homebrew:postgresql@16"), QStringLiteral("homebrew:wget")}));
    EXPECT_EQ(rows[0].risk, ToolRisk::service);
    EXPECT_EQ(rows[1].summary, QStringLiteral("Internet file retriever"));
    EXPECT_EQ(h.center.selection(),
              (ToolCenter::Selection{QStringLiteral("npm:eslint"), QStringLiteral("homebrew:wget")}));
    EXPECT_EQ(h.center.rowStates(), (ToolCenter::RowStates{{QStringLiteral("homebrew:wget"), queued},
                                                           {QStringLiteral("npm:eslint"), queued}}));
    EXPECT_EQ(h.center.lastChecked(), h.clock.now());

    // A failed check touches neither the ticks nor the row states.
    h.center.setSelection({QStringLiteral("npm:eslint")});
    h.managers.answer(ToolCommand::brewOutdatedFormulae, {.exitCode = 1});
    ASSERT_TRUE(settled(h.center.check(ToolManagerID::homebrew)));
    EXPECT_EQ(h.center.selection(), ToolCenter::Selection{QStringLiteral("npm:eslint")});
    EXPECT_EQ(h.center.rowStates().size(), 2);
}

TEST(HomebrewCheck, AnInstalledListingPastEightMebibytesKeepsItsTagsAndOnePastItsLimitIsNotRead)
{
    ToolCenterHarness h(test::enabledManagers({"homebrew"}), {.homebrew = 30});
    h.managers.answer(
        ToolCommand::brewOutdatedFormulae,
        {.standardOutput = listing(QStringLiteral("outdated.json"), {outdatedEntry("postgresql@16", "16.2", "16.3")})});
    // The recorded facts, then a formula with a description of nine mebibytes.
    const QJsonArray formulae = recordedFormulae({"brew/info-wget.json", "brew/info-postgresql@16.json"});
    QByteArray json = QJsonDocument(formulae).toJson(QJsonDocument::Compact);
    json.chop(1);
    json = R"({"casks": [], "formulae": )" + json + R"(, {"name": "filler", "desc": ")"
           + QByteArray(9 * 1024 * 1024, 'x') + R"("}]})";
    h.managers.answer(ToolCommand::brewInstalledFormulae,
                      {.standardOutput = output(QStringLiteral("nine.json"), json)});
    ASSERT_TRUE(settled(h.center.refresh()));
    const QList<ToolUpdate> rows = h.center.updates().value(ToolManagerID::homebrew);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].risk, ToolRisk::service);
    EXPECT_TRUE(h.center.selection().isEmpty());

    // Cut, it would read as no facts at all, and the service would lose its tag.
    h.managers.answer(ToolCommand::brewInstalledFormulae, {.standardOutput = output(QStringLiteral("start.json"), json),
                                                           .fillStandardOutput = ToolCenter::installedListingLimit});
    // Tens of mebibytes go through the pipe, which takes a while on a busy machine.
    ASSERT_TRUE(settled(h.center.refresh(), std::chrono::minutes(1)));
    EXPECT_EQ(h.center.states().value(ToolManagerID::homebrew),
              ToolCenter::ManagerState::failed(installedFormulaeText));
    EXPECT_EQ(h.center.updates().value(ToolManagerID::homebrew), rows);
}
