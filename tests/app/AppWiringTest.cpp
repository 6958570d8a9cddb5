#include "app/AppWiring.h"
#include "core/Clock.h"
#include "model/ModelServices.h"
#include "model/QuillmossModel.h"
#include "support/Eventually.h"
#include "support/RecordingNotificationCenter.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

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
