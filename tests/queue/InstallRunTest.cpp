#include "platform/TrustStore.h"
#include "queue/InstallRunFixture.h"
#include "queue/QueueLog.h"
#include "support/LogCapture.h"
#include "support/Printers.h"
#include "support/SealedExample.h"

#include <chrono>

using namespace std::chrono_literals;

namespace quillmoss::test {
namespace {

using Step = ScriptedInstaller::Step;
using Wait = ScriptedInstaller::Wait;
using WriteVersion = ScriptedInstaller::WriteVersion;
using ReturnApp = ScriptedInstaller::ReturnApp;

// An install that takes `seconds` and leaves 2.0 on disk.
QList<Step> landsAfter(std::chrono::seconds seconds)
{
    return {Wait{seconds}, WriteVersion{QStringLiteral("2.0")}, ReturnApp{}};
}

TEST_F(InstallRunTest, AWaveRunsAsManyJobsAtOnceAsTheSettingAndTheMacAllow)
{
    const struct {
        std::optional<ConcurrentUpdates> setting;
        std::uint64_t memory;
        int width;
    } cases[] = {
        {std::nullopt, eightGiB, 1},
        {std::nullopt, sixteenGiB, 2},
        {ConcurrentUpdates::one, sixteenGiB, 1},
        {ConcurrentUpdates::three, eightGiB, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.setting ? rawValue(*c.setting).toStdString() : "missing") + " / " + std::to_string(c.memory));
        if (c.setting)
            setWidth(*c.setting);
        else
            defaults.remove(QStringLiteral("concurrentUpdates"));
        makeQueue(c.memory);
        const QList<AppRecord> apps{app(QStringLiteral("Alpha")), app(QStringLiteral("Beta")),
                                    app(QStringLiteral("Gamma"))};
        for (const AppRecord &record : apps)
            installer.script(record.id(), landsAfter(10s));
        list(apps, apps);

        startRun();
        ASSERT_TRUE(runUntil([&] { return !running(); }));
        EXPECT_EQ(mostActive, c.width);
        EXPECT_EQ(startOrder(), (QStringList{apps[0].id(), apps[1].id(), apps[2].id()}));
        for (const AppRecord &record : apps)
            EXPECT_TRUE(model->updatedIDs().contains(record.id())) << record.id().toStdString();
        EXPECT_TRUE(model->jobs().isEmpty()) << "the updated rows go before the rescan";
    }
}

TEST_F(InstallRunTest, OneHomebrewJobAtATimeWhileADirectJobOvertakes)
{
    setWidth(ConcurrentUpdates::two);
    const AppRecord first = app(QStringLiteral("BrewA"), UpdateSource::homebrew);
    const AppRecord second = app(QStringLiteral("BrewB"), UpdateSource::homebrew);
    const AppRecord direct = app(QStringLiteral("Direct"));
    installer.script(first.id(), landsAfter(10s));
    installer.script(second.id(), landsAfter(10s));
    installer.script(direct.id(), landsAfter(30s));
    list({first, second, direct}, {first, second, direct});

    startRun();
    ASSERT_TRUE(runUntil([&] { return !running(); }));
    ASSERT_EQ(startOrder(), (QStringList{first.id(), direct.id(), second.id()}));
    // When the second cask started, the first one's result was already applied.
    const std::optional<UpdateJob> firstThen = [&]() -> std::optional<UpdateJob> {
        for (const UpdateJob &job : started[2].jobs) {
            if (job.id == first.id())
                return job;
        }
        return std::nullopt;
    }();
    ASSERT_TRUE(firstThen);
    EXPECT_EQ(firstThen->state, LoaderCellState::installed);
    EXPECT_EQ(mostActive, 2);
    for (const AppRecord &record : {first, second, direct})
        EXPECT_TRUE(updatedInHistory(record.id())) << record.id().toStdString();
}

TEST_F(InstallRunTest, ARowWhoseAppHasNoRecordGoesWithoutAResult)
{
    const AppRecord listed = app(QStringLiteral("Listed"));
    installer.script(listed.id(), landsAfter(5s));
    const QString gone = QStringLiteral("com.example.Gone");
    list({listed}, {});
    enqueue(gone, QStringLiteral("Gone"));
    enqueue(listed.id(), listed.app.name);

    startRun();
    EXPECT_FALSE(row(gone)) << "pruned at the first start";
    ASSERT_TRUE(runUntil([&] { return !running(); }));
    EXPECT_FALSE(installer.lastRun(gone));
    EXPECT_TRUE(entriesFor(gone).isEmpty());
    EXPECT_FALSE(model->updatedIDs().contains(gone));
    EXPECT_EQ(startOrder(), QStringList{listed.id()});
    EXPECT_TRUE(updatedInHistory(listed.id()));
}

TEST_F(InstallRunTest, AnAppAlreadyAtTheOfferedVersionIsSkipped)
{
    const LogCapture log;
    AppRecord record = app(QStringLiteral("Current"));
    installer.script(record.id(), landsAfter(5s));
    list({record}, {record});
    // Its own updater got there after the scan.
    AppBundleBuilder(QStringLiteral("Current"))
        .identifier(record.id())
        .shortVersion(QStringLiteral("2.0"))
        .build(systemRoot() + QStringLiteral("/Applications"));

    startRun();
    ASSERT_TRUE(runUntil([&] { return !running(); }));
    EXPECT_FALSE(installer.lastRun(record.id())) << "the installer is not called";
    EXPECT_TRUE(log.contains(lcQueue(), QtInfoMsg, u"Skipping Current: already at 2.0"));
    EXPECT_FALSE(log.contains(lcQueue(), QtInfoMsg, u"Queue starting Current"));
    EXPECT_FALSE(row(record.id()));
    ASSERT_TRUE(model->recordsByID().contains(record.id()));
    EXPECT_TRUE(entriesFor(record.id()).isEmpty());
    EXPECT_EQ(model->completionNotice(), std::nullopt) << "nothing was updated";
}

TEST_F(InstallRunTest, NeedingPermissionStopsTheWaveButLetsACommittedInstallFinish)
{
    setWidth(ConcurrentUpdates::three);
    const AppRecord refused = app(QStringLiteral("Refused"));
    const AppRecord committed = app(QStringLiteral("Committed"));
    const AppRecord downloading = app(QStringLiteral("Downloading"));
    const AppRecord waiting = app(QStringLiteral("Waiting"));
    installer.script(refused.id(), {Wait{5s}, ScriptedInstaller::Fail{InstallError::verificationFailed(
                                                  QStringLiteral("1.0"), QStringLiteral("2.0"), true)}});
    installer.script(committed.id(), {ScriptedInstaller::Stage{UpdateStage::installing}, Wait{20s},
                                      WriteVersion{QStringLiteral("2.0")}, ReturnApp{}});
    installer.script(downloading.id(), {ScriptedInstaller::Bytes{100, 1000}, Wait{3600s}});
    installer.script(waiting.id(), landsAfter(5s));
    list({refused, committed, downloading, waiting}, {refused, committed, downloading, waiting});

    startRun();
    ASSERT_EQ(startOrder(), (QStringList{refused.id(), committed.id(), downloading.id()}));
    ASSERT_TRUE(runUntil([&] { return !row(downloading.id()); }, 30s));
    EXPECT_EQ(row(committed.id())->state, LoaderCellState::installing) << "the committed install goes on";
    EXPECT_EQ(row(waiting.id())->state, LoaderCellState::queued) << "no new start in this wave";
    EXPECT_TRUE(installer.cancelRequested(downloading.id()));
    EXPECT_FALSE(installer.cancelRequested(committed.id()));

    ASSERT_TRUE(runUntil([&] { return !running(); }));
    EXPECT_TRUE(updatedInHistory(committed.id()));
    EXPECT_TRUE(entriesFor(downloading.id()).isEmpty()) << "a cancelled job is no failure";
    EXPECT_FALSE(model->failed().entries.contains(downloading.id()));
    EXPECT_TRUE(model->failed().entries.contains(refused.id()));
    EXPECT_EQ(permissionRequests, 1);
    // The queued row started in the next wave, after the rescan.
    ASSERT_EQ(startOrder().size(), 4);
    EXPECT_EQ(started[3].id, waiting.id());
    EXPECT_EQ(started[3].scans, 1U);
    EXPECT_TRUE(updatedInHistory(waiting.id()));
    ASSERT_EQ(checks.size(), 2U);
    EXPECT_TRUE(checks[0].freshCatalog && checks[1].freshCatalog) << "rescans between waves are fresh";
    ASSERT_TRUE(model->completionNotice());
    EXPECT_TRUE(model->completionNotice()->startsWith(QStringLiteral("Finished updating 2 apps.")))
        << model->completionNotice()->toStdString();
}

TEST_F(InstallRunTest, PausingEndsTheRunAfterItsWaveWithoutNoticeOrRescan)
{
    const AppRecord first = app(QStringLiteral("First"));
    const AppRecord later = app(QStringLiteral("Later"));
    installer.script(first.id(), landsAfter(10s));
    installer.script(later.id(), landsAfter(10s));
    setWidth(ConcurrentUpdates::one);
    list({first, later}, {first, later});

    startRun();
    ASSERT_TRUE(running());
    ASSERT_EQ(model->askpassSession(), session);
    clock.advance(3s);
    settle();
    model->setInstallsPaused(true);
    ASSERT_TRUE(runUntil([&] { return !running(); }));

    EXPECT_TRUE(updatedInHistory(first.id())) << "the wave's running job finishes";
    EXPECT_EQ(row(first.id())->state, LoaderCellState::installed) << "no rows are dropped";
    EXPECT_EQ(row(later.id())->state, LoaderCellState::queued);
    EXPECT_FALSE(installer.lastRun(later.id()));
    EXPECT_TRUE(checks.empty()) << "no rescan";
    EXPECT_EQ(model->completionNotice(), std::nullopt);
    EXPECT_FALSE(model->installTask());
    EXPECT_EQ(model->askpassSession(), nullptr);
    // An ended session answers nothing and asks nobody.
    const SecretPointer answer = QCoro::waitFor(session->password(1, QStringLiteral("Later")));
    EXPECT_FALSE(answer);
    EXPECT_EQ(prompts, 0);
}

// Three sealed apps, each in a folder of its own; two land sealed copies of 2.0, while the
// middle one's install leaves a copy whose seal no longer holds.
TEST_F(InstallRunTest, TheNoticeCountsTheUpdatedAppsAndNamesThoseThatFailedTheChecks)
{
    const TrustStore trust{TrustStore::defaultFolder()};
    const QString team = QStringLiteral("ABCDE12345");
    QList<AppRecord> apps;
    QStringList folders;
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        const QString folder = systemRoot() + QStringLiteral("/Applications/") + name;
        QDir(folder).removeRecursively();
        const QString id = QStringLiteral("com.example.sealed") + name;
        const QString bundle = sealedExample(folder, id, QStringLiteral("1.0"), team, trust);
        AppRecord record = makeRecord(id, QStringLiteral("2.0"), UpdateSource::sparkle, name);
        const std::optional<InstalledApp> read = scanner.readApp(QUrl::fromLocalFile(bundle), false);
        ASSERT_TRUE(read);
        record.app = *read;
        record.app.name = name;
        apps.append(record);
        folders.append(folder);
    }
    installer.script(apps[0].id(), {Wait{10s}, ReturnApp{}});
    installer.script(apps[1].id(), landsAfter(10s));
    installer.script(apps[2].id(), {Wait{10s}, ReturnApp{}});
    setWidth(ConcurrentUpdates::three);
    list(apps, apps);

    startRun();
    ASSERT_TRUE(runUntil([&] { return installer.lastRun(apps[2].id()).has_value(); }));
    for (const int sealed : {0, 2}) {
        QDir(folders[sealed] + QStringLiteral("/Example.app")).removeRecursively();
        sealedExample(folders[sealed], apps[sealed].id(), QStringLiteral("2.0"), team, trust);
    }
    ASSERT_TRUE(runUntil([&] { return !running(); }));

    EXPECT_EQ(model->completionNotice(),
              QStringLiteral("Finished updating 3 apps. Didn’t pass Quillmoss’s checks: B."));
    EXPECT_EQ(model->completionIcons().size(), 3);
    EXPECT_TRUE(model->unverifiedInBatch().isEmpty());
    EXPECT_TRUE(model->installedPathsInBatch().isEmpty());
}

TEST_F(InstallRunTest, ARunThatUpdatedNothingShowsNoNotice)
{
    const AppRecord broken = app(QStringLiteral("Broken"));
    installer.script(broken.id(),
                     {Wait{2s}, ScriptedInstaller::Fail{InstallError::brewFailed(QStringLiteral("Error: boom"))}});
    list({broken}, {broken});

    startRun();
    ASSERT_TRUE(runUntil([&] { return !running(); }));
    ASSERT_EQ(entriesFor(broken.id()).size(), 1);
    EXPECT_EQ(model->completionNotice(), std::nullopt);
    EXPECT_EQ(checks.size(), 1U);
}

TEST_F(InstallRunTest, AScanAskedForDuringTheRunFollowsItOnceWithFreshCatalogues)
{
    const AppRecord record = app(QStringLiteral("Scanned"));
    installer.script(record.id(), landsAfter(5s));
    list({record}, {record});
    checkGate = std::make_shared<Trigger>();

    startRun();
    ASSERT_TRUE(runUntil([&] { return !checks.empty(); }));
    EXPECT_TRUE(checks[0].freshCatalog);
    // Asked while the run's own rescan runs: it waits for the run.
    (void)model->scan(false, true, false);
    settle();
    EXPECT_EQ(checks.size(), 1U);
    releaseChecks();
    ASSERT_TRUE(runUntil([&] { return !running(); }));
    ASSERT_TRUE(runUntil([&] { return !model->scanning(); }));
    ASSERT_EQ(checks.size(), 2U) << "one scan after the run";
    EXPECT_TRUE(checks[1].freshCatalog);
    EXPECT_FALSE(model->scanRequested());
}

} // namespace
} // namespace quillmoss::test
