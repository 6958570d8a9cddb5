#include "download/PrivilegedHelperCoordinator.h"
#include "queue/AutoPassFixture.h"
#include "support/FakeHelperInstaller.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

TEST_F(AutoPassTest, BeforeTheFirstRunFlowEndsThePassChangesNothing)
{
    defaults.remove(QStringLiteral("hasCompletedOnboarding"));
    model->setAutonomy(AutonomyLevel::everything);
    list({update(QStringLiteral("a"), true)});
    model->setJustQuitIDs({QStringLiteral("com.example.a")});
    model->setWaitingForQuitIDs({QStringLiteral("com.example.b")});
    powerSource.info = FakePowerSource::battery(true, 15);
    powerSource.change();

    queue->autoUpdatePass();

    EXPECT_TRUE(model->jobs().isEmpty());
    EXPECT_EQ(model->justQuitIDs(), IdSet{QStringLiteral("com.example.a")});
    EXPECT_EQ(model->waitingForQuitIDs(), IdSet{QStringLiteral("com.example.b")});
    EXPECT_EQ(model->conditionWait(), std::nullopt);
}

TEST_F(AutoPassTest, WithNothingAllowedOrPausedNothingIsQueuedYetTheHoldIsRefreshed)
{
    const struct {
        const char *name;
        AutonomyLevel level;
        bool paused;
    } cases[] = {
        {"nothing", AutonomyLevel::nothing, false},
        {"paused", AutonomyLevel::everything, true},
    };
    powerSource.info = FakePowerSource::battery(true, 15);
    setQuietHours(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model->setConditionWait(std::nullopt);
        model->setWaitingForQuitIDs({QStringLiteral("com.example.gone")});
        if (c.paused)
            queue->pauseAutoUpdates(PauseLength::untilResumed);
        model->setAutonomy(c.level);
        list({update(QStringLiteral("plain")), update(QStringLiteral("fix"), true)});
        installConditions.readPower();

        queue->autoUpdatePass();

        EXPECT_TRUE(model->jobs().isEmpty());
        EXPECT_TRUE(model->waitingForQuitIDs().isEmpty());
        EXPECT_EQ(model->conditionWait(), InstallConditions::Wait::power);
        // Nothing to wait for quiet hours either.
        EXPECT_FALSE(queue->quietWake());
        queue->resumeAutoUpdates();
    }
}

TEST_F(AutoPassTest, SecurityOnlyAdmitsSecurityFixesThatPassEveryOtherTest)
{
    model->setAutonomy(AutonomyLevel::securityOnly);
    AppRecord prerelease = update(QStringLiteral("prerelease"), true);
    prerelease.update->prerelease = true;
    AppRecord adminScript = update(QStringLiteral("adminscript"), true);
    adminScript.update->caskInstaller = CaskInstaller::scriptAsAdmin;
    AppRecord takeOver = update(QStringLiteral("takeover"), true);
    takeOver.update->takesOverCopy = true;
    AppRecord manual = update(QStringLiteral("manualreason"), true);
    manual.update->manualReason = ManualReason::noDeveloperSignature;
    AppRecord store = storeUpdate(QStringLiteral("store"));
    store.update->isSecurityFix = true;
    list({update(QStringLiteral("plain")), update(QStringLiteral("fix"), true), update(QStringLiteral("manual"), true),
          update(QStringLiteral("held"), true), update(QStringLiteral("failed"), true),
          update(QStringLiteral("major"), true, QStringLiteral("2.0")), prerelease, adminScript, takeOver, manual,
          store});
    model->setManualOnlyIDs({QStringLiteral("com.example.manual")});
    model->setRollbackHeldIDs({QStringLiteral("com.example.held")});
    rememberFailure(QStringLiteral("com.example.failed"));

    EXPECT_EQ(recordIDs(queue->autoCandidates()), QStringList{QStringLiteral("com.example.fix")});
    queue->autoUpdatePass();
    EXPECT_EQ(jobIDs(), QStringList{QStringLiteral("com.example.fix")});
    EXPECT_EQ(triggerOf(QStringLiteral("com.example.fix")), HistoryEntry::Trigger::security);
    // Nobody watches an automatic install.
    EXPECT_FALSE(model->attendedIDs().contains(QStringLiteral("com.example.fix")));
}

TEST_F(AutoPassTest, MajorVersionStepsInstallOnlyWhenTheNumberReadsAsAYear)
{
    const struct {
        const char *installed;
        const char *offered;
        int year;
        bool passes;
    } cases[] = {
        {"3.2", "4.0", 2026, false},   {"24.3", "25.0", 2025, true},   {"24.3", "25.0", 2026, true},
        {"24.3", "25.0", 2030, false}, {"120.4", "121.0", 2026, true}, {"beta", "2.0", 2026, true},
        {"", "2.0", 2026, true},       {"v2.9", "V3.0", 2026, false},  {"3.0", "3.9", 2026, true},
        {"49.1", "50.0", 2026, false}, {"50.1", "51.0", 2026, true},   {"2.0", "1000", 2026, true},
        {"2.0", "999", 2026, false},   {"5.0", "4.0", 2026, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UpdateQueue::passesMajorVersionRule(QString::fromLatin1(c.installed), QString::fromLatin1(c.offered),
                                                      c.year),
                  c.passes)
            << c.installed << " -> " << c.offered << " in " << c.year;
    }

    // The pass counts the year on its own clock, in its own zone: just after midnight on New
    // Year's Day in Berlin, UTC still counts the old year.
    model->setAutonomy(AutonomyLevel::everything);
    AppRecord yearly = update(QStringLiteral("yearly"), false, QStringLiteral("27.0"));
    yearly.app.shortVersion = QStringLiteral("26.4");
    list({yearly});
    clock.setNow(local(2026, 1, 1, 0, 30));
    ASSERT_EQ(clock.now().toUTC().date().year(), 2025);
    EXPECT_EQ(recordIDs(queue->autoCandidates()), QStringList{yearly.id()});
    clock.setNow(local(2029, 6, 1, 12));
    EXPECT_TRUE(queue->autoCandidates().isEmpty());
}

TEST_F(AutoPassTest, QuietHoursAllowOnlyInsideTheirWindow)
{
    const struct {
        bool enabled;
        int start;
        int end;
        int hour;
        int minute;
        bool allowed;
    } cases[] = {
        {true, 23, 7, 23, 30, true}, {true, 23, 7, 6, 59, true}, {true, 23, 7, 7, 0, false},
        {true, 23, 7, 12, 0, false}, {true, 1, 5, 5, 0, false},  {true, 1, 5, 1, 0, true},
        {true, 5, 5, 12, 0, true},   {true, 5, 5, 5, 0, true},   {false, 23, 7, 12, 0, true},
    };
    for (const auto &c : cases) {
        setQuietHours(c.enabled, c.start, c.end);
        EXPECT_EQ(queue->quietHoursAllow(local(2026, 1, 14, c.hour, c.minute)), c.allowed)
            << c.start << "-" << c.end << " at " << c.hour << ":" << c.minute << (c.enabled ? "" : " (off)");
    }
}

TEST_F(AutoPassTest, OutsideQuietHoursOnlySecurityFixesGoAndTheRestWakesAtTheirStart)
{
    model->setAutonomy(AutonomyLevel::everything);
    setQuietHours(true);
    list({update(QStringLiteral("plain")), update(QStringLiteral("fix"), true)});

    queue->autoUpdatePass();
    EXPECT_EQ(jobIDs(), QStringList{QStringLiteral("com.example.fix")});
    EXPECT_EQ(triggerOf(QStringLiteral("com.example.fix")), HistoryEntry::Trigger::security);
    ASSERT_TRUE(queue->quietWake());
    EXPECT_EQ(clock.sleepsAsked().back(), std::chrono::milliseconds(11h));

    clock.advance(11h);
    drainEvents();
    EXPECT_EQ(jobIDs(), (QStringList{QStringLiteral("com.example.fix"), QStringLiteral("com.example.plain")}));
    EXPECT_EQ(triggerOf(QStringLiteral("com.example.plain")), HistoryEntry::Trigger::quietHours);
}

TEST_F(AutoPassTest, InsideQuietHoursEverythingGoesWithoutAWake)
{
    model->setAutonomy(AutonomyLevel::everything);
    setQuietHours(true);
    clock.setNow(local(2026, 1, 14, 23, 30));
    list({update(QStringLiteral("plain"))});

    queue->autoUpdatePass();

    EXPECT_EQ(jobIDs(), QStringList{QStringLiteral("com.example.plain")});
    EXPECT_EQ(triggerOf(QStringLiteral("com.example.plain")), HistoryEntry::Trigger::quietHours);
    EXPECT_FALSE(queue->quietWake());
}

TEST_F(AutoPassTest, ALowBatteryHoldsCarefulInstallsUntilPluggedIn)
{
    model->setAutonomy(AutonomyLevel::everything);
    model->setCarefulAutoInstalls(true);
    list({update(QStringLiteral("plain"))});

    powerSource.info = FakePowerSource::battery(true, 15);
    powerSource.change();
    EXPECT_EQ(model->conditionWait(), InstallConditions::Wait::power);
    EXPECT_TRUE(model->jobs().isEmpty());

    // Plugging in changes the conditions, which runs the pass by itself.
    powerSource.info = FakePowerSource::battery(false, 15);
    powerSource.change();
    EXPECT_EQ(model->conditionWait(), std::nullopt);
    EXPECT_EQ(jobIDs(), QStringList{QStringLiteral("com.example.plain")});
    EXPECT_EQ(triggerOf(QStringLiteral("com.example.plain")), HistoryEntry::Trigger::automatic);
}

TEST_F(AutoPassTest, AnOpenAppIsNeverQueuedAndWaitsForQuitOnlyWhenAskedTo)
{
    model->setAutonomy(AutonomyLevel::everything);
    const AppRecord open = openApp(QStringLiteral("Opened"));
    list({open, update(QStringLiteral("closed"))});

    for (const bool onQuit : {true, false}) {
        SCOPED_TRACE(onQuit ? "update on quit" : "no update on quit");
        model->setUpdateOnQuit(onQuit);
        const int listed = apps.listings;
        queue->autoUpdatePass();
        EXPECT_EQ(apps.listings, listed + 1);
        EXPECT_EQ(jobIDs(), QStringList{QStringLiteral("com.example.closed")});
        EXPECT_EQ(model->waitingForQuitIDs(), onQuit ? IdSet{open.id()} : IdSet{});
    }
}

TEST_F(AutoPassTest, AppStoreUpdatesWaitForTheInstalledHelperToBeCurrent)
{
    model->setAutonomy(AutonomyLevel::everything);
    const QString bundle = testRoot() + QStringLiteral("/Quillmoss.app");
    FakeHelperInstaller blesser;
    const PrivilegedHelperCoordinator helper(bundle, SystemPaths(systemRoot()), blesser);
    helperCurrent = [&] { return helper.isHelperCurrent(); };
    const auto place = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const AppRecord store = storeUpdate(QStringLiteral("store"));
    const AppRecord plain = update(QStringLiteral("plain"));

    list({plain});
    EXPECT_EQ(recordIDs(queue->autoCandidates()), QStringList{plain.id()});
    EXPECT_EQ(helperAsks, 0) << "no App Store update, so no reason to read the helper";

    list({store, plain});
    place(helper.bundledHelper(), "helper 2");
    EXPECT_EQ(recordIDs(queue->autoCandidates()), QStringList{plain.id()}) << "not installed";
    place(helper.installedHelper(), "helper 1");
    EXPECT_EQ(recordIDs(queue->autoCandidates()), QStringList{plain.id()}) << "installed, but another build";
    place(helper.installedHelper(), "helper 2");
    EXPECT_EQ(recordIDs(queue->autoCandidates()), (QStringList{store.id(), plain.id()}));
    EXPECT_EQ(helperAsks, 3);
}
