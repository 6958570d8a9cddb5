#include "app/AppWiring.h"
#include "core/Clock.h"
#include "model/ModelServices.h"
#include "model/QuillmossModel.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"
#include "support/Eventually.h"
#include "support/InMemoryUserDefaults.h"
#include "support/LogCapture.h"
#include "support/RecordingNotificationCenter.h"
#include "support/SampleMac.h"
#include "support/TestEnvironment.h"
#include "support/TestPlatform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;

// Every hook the subsystems built so far answer is filled by the one wiring the program and
// the inspector start through; a hook added to this list when its subsystem lands keeps a
// forgotten assignment from going unnoticed (an unset hook only logs and answers nothing).
TEST(AppWiring, FillsEveryHookOfTheSubsystemsBuilt)
{
    test::RecordingNotificationCenter center;
    AppWiring wiring({.home = QStringLiteral("/nonexistent-home"), .services = {}, .notifications = &center},
                     test::makeTestPlatform(Clock::system()));
    const ModelServices &hooks = wiring.model().services();
    const struct {
        const char *name;
        bool set;
    } filled[] = {
        {hooks.applyAppearance.name(), hooks.applyAppearance.isSet()},
        {hooks.isNetworkUp.name(), hooks.isNetworkUp.isSet()},
        {hooks.readRestoreJournal.name(), hooks.readRestoreJournal.isSet()},
        {hooks.recoverRestoreAtLaunch.name(), hooks.recoverRestoreAtLaunch.isSet()},
        {hooks.pruneBackupStore.name(), hooks.pruneBackupStore.isSet()},
        {hooks.sweepInstallLeftovers.name(), hooks.sweepInstallLeftovers.isSet()},
        {hooks.refreshKeptApps.name(), hooks.refreshKeptApps.isSet()},
        {hooks.checkToolsIfStale.name(), hooks.checkToolsIfStale.isSet()},
        {hooks.forwardArchive.name(), hooks.forwardArchive.isSet()},
        {hooks.rollbackSettingsFolder.name(), hooks.rollbackSettingsFolder.isSet()},
        {hooks.sendDeferredResult.name(), hooks.sendDeferredResult.isSet()},
        {hooks.runSnapshotPass.name(), hooks.runSnapshotPass.isSet()},
        {hooks.canCancel.name(), hooks.canCancel.isSet()},
        {hooks.cancelUpdate.name(), hooks.cancelUpdate.isSet()},
        {hooks.updateFromNotification.name(), hooks.updateFromNotification.isSet()},
        {hooks.loadMacUpdaterSettings.name(), hooks.loadMacUpdaterSettings.isSet()},
        {hooks.planMacUpdaterImport.name(), hooks.planMacUpdaterImport.isSet()},
        {hooks.autoUpdatePass.name(), hooks.autoUpdatePass.isSet()},
        {hooks.enqueueIfEligible.name(), hooks.enqueueIfEligible.isSet()},
    };
    for (const auto &hook : filled)
        EXPECT_TRUE(hook.set) << hook.name;
    // What the model started with the hooks runs on the wiring's parts.
    EXPECT_TRUE(test::eventually([&] { return wiring.model().launchCleanup().isFinished(); }));
}

// A start as the program makes it, the first scan included, calls no hook that nothing filled:
// such a call does nothing but log that it did nothing, on every start.
TEST(AppWiring, AStartAndItsScanCallNoHookLeftUnset)
{
    const std::optional<test::SampleMac> mac = test::SampleMac::write(test::testRoot() + QStringLiteral("/sample"));
    ASSERT_TRUE(mac);
    test::LogCapture log;
    Platform platform = Platform::createDefault(SystemPaths(mac->systemRoot));
    platform.defaults = std::make_unique<test::InMemoryUserDefaults>();
    platform.network = NetworkPath::routeTable(platform.clock, test::testRoot() + QStringLiteral("/no-route"));
    test::RecordingNotificationCenter center;
    auto wiring = std::make_unique<AppWiring>(
        AppWiring::Setup{.home = mac->home, .services = {}, .notifications = &center}, std::move(platform));
    QCoro::waitFor(wiring->model().scan(true, false, false));
    EXPECT_TRUE(test::eventually([&] { return wiring->model().launchCleanup().isFinished(); }));

    for (const test::LogLine &line : log.lines())
        EXPECT_FALSE(line.text.contains(QStringLiteral("nothing set it"))) << line.text.toStdString();
    // What the scan left running off the main thread answers before the wiring goes.
    for (int round = 0; round < 50; ++round) {
        QThreadPool::globalInstance()->waitForDone(100);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (QThreadPool::globalInstance()->activeThreadCount() == 0 && round >= 10)
            break;
    }
    wiring.reset();
}
