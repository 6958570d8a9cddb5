/*
 * Checks which requested updates become jobs, and where the others go: to a store page, release
 * notes, the app itself or a deferral report. The same record can fare differently under
 * updateAll, updateSelected, updateApp and a notification, because the more directly the user
 * picked an app, the more past failures are set aside. Tests list records in the model, add
 * failures or holds, make the request, then read the jobs along with what was opened or reported.
 * Nearly all of it is read straight after the call, before the install run has had its turn.
 */
#include "catalogs/MASCatalog.h"
#include "queue/QueueLog.h"
#include "queue/UpdateRequestFixture.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

const QString updatesPage = QUrl(QStringLiteral("macappstore://showUpdatesPage")).toString();

// The host comes from the catalog's default settings; the store ID goes into the path, so
// storePage(11) ends in /app/id11?mt=12.
QString storePage(qint64 storeID)
{
    return QStringLiteral("macappstore://%1/app/id%2?mt=12")
        .arg(MASCatalog::defaultSettings().pageOrigin.host())
        .arg(storeID);
}

} // namespace

TEST_F(UpdateRequestTest, AHeldFailureIsRetriedOnlyWhenItsAppIsChosenAlone)
{
    const AppRecord held = makeRecord(QStringLiteral("com.example.held"), QStringLiteral("2.0"));
    const AppRecord other = makeRecord(QStringLiteral("com.example.other"), QStringLiteral("2.0"));
    list({held, other});
    failWith(held.id(), false, true);
    // Both apps start out held, to show that a hold is lifted for the app that gets queued and
    // kept for the one passed over.
    model->setRollbackHeldIDs({held.id(), other.id()});

    // Two apps are selected, so the held one is skipped and its failure stays on record.
    queue->updateSelected({held, other});
    EXPECT_EQ(jobIDs(), QStringList{other.id()});
    EXPECT_TRUE(model->failed().hasEntry(held.id()));
    EXPECT_EQ(model->rollbackHeldIDs(), IdSet{held.id()});

    // Selected by itself, the same app counts as a deliberate retry: its failure entry and its
    // hold are both dropped as it is queued.
    queue->updateSelected({held});
    EXPECT_EQ(jobIDs(), (QStringList{other.id(), held.id()}));
    EXPECT_FALSE(model->failed().hasEntry(held.id()));
    EXPECT_TRUE(model->rollbackHeldIDs().isEmpty());
    // Both memories are written as they change.
    EXPECT_EQ(defaults.arrayValue(QStringLiteral("rollbackHeld")).value_or(PropertyValue::Array{}).size(), 0);
    // Loaded afresh from the settings, so a failure removed in the model alone would still show up
    // here.
    EXPECT_FALSE(FailedReleases::load(defaults).hasEntry(held.id()));
}

TEST_F(UpdateRequestTest, ARefusedReleaseIsQueuedOnlyByItsOwnButton)
{
    const AppRecord refused = makeRecord(QStringLiteral("com.example.refused"), QStringLiteral("2.0"));
    list({refused});
    // Marked refused and held at once. A held app could be retried by selecting it alone, so this
    // shows that the refusal outweighs that.
    failWith(refused.id(), true, true);
    model->setUpdatedIDs({refused.id()});

    queue->updateSelected({refused});
    queue->updateAll();
    EXPECT_TRUE(model->jobs().isEmpty());
    EXPECT_TRUE(model->failed().hasEntry(refused.id()));

    // Set up so that the request has a waiting entry to clear, besides the updated mark set above.
    model->setInstallOnQuitIDs({refused.id()});
    // The app's own button overrides the refusal and also wipes the failure, the updated mark and
    // the wait for quitting, which would contradict a job in the queue.
    queue->updateApp(refused);
    EXPECT_EQ(jobIDs(), QStringList{refused.id()});
    EXPECT_FALSE(model->failed().hasEntry(refused.id()));
    EXPECT_TRUE(model->updatedIDs().isEmpty());
    EXPECT_TRUE(model->installOnQuitIDs().isEmpty());
}

TEST_F(UpdateRequestTest, UpdateAllQueuesWhatThisProgramCanInstallAndLeavesTheRest)
{
    // One record is free to install; each of the others has a single reason to be left out: a
    // prerelease, a take-over, a manual step or a retry that is not yet due.
    const AppRecord plain = makeRecord(QStringLiteral("com.example.plain"), QStringLiteral("2.0"));
    AppRecord beta = makeRecord(QStringLiteral("com.example.beta"), QStringLiteral("2.0b1"));
    beta.update->prerelease = true;
    AppRecord takeOver = makeRecord(QStringLiteral("com.example.takeover"), QStringLiteral("2.0"));
    takeOver.update->takesOverCopy = true;
    AppRecord manual = makeRecord(QStringLiteral("com.example.manual"), QStringLiteral("2.0"));
    manual.update->manualReason = ManualReason::newMajorApp;
    const AppRecord retrying = makeRecord(QStringLiteral("com.example.retrying"), QStringLiteral("2.0"));
    list({plain, beta, takeOver, manual, retrying});
    model->editFailed([&](FailedReleases &failed) {
        FailedReleases::Entry entry;
        // The failure is dated now, so its retryAfter has not run out when update-all looks at it.
        entry.at = Timestamp::fromDateTime(clock.now());
        entry.retryAfter = 600;
        failed.entries.insert(retrying.id(), entry);
    });
    // Leftovers of an earlier run, which a new update-all must clear away.
    model->setLastError(QStringLiteral("from the last run"));
    model->setPermissionRecoveryRequested(true);

    queue->updateAll();
    EXPECT_EQ(jobIDs(), QStringList{plain.id()});
    EXPECT_EQ(model->lastError(), std::nullopt);
    EXPECT_FALSE(model->permissionRecoveryRequested());
}

TEST_F(UpdateRequestTest, UpdateAllWhilePausedOnlyResumes)
{
    AppRecord setapp = makeRecord(QStringLiteral("com.example.setapp"), QStringLiteral("2.0"));
    setapp.app.updatedBy = QStringLiteral("Setapp");
    setapp.managedNewerVersion = QStringLiteral("2.0");
    // The list holds an installable app, two store apps and a managed one, so queuing, opening the
    // store and reporting a deferral would each have something to act on if resuming did more than
    // resume.
    list({makeRecord(QStringLiteral("com.example.a"), QStringLiteral("2.0")), storeApp(QStringLiteral("s1"), 1),
          storeApp(QStringLiteral("s2"), 2), setapp});
    // Sharing is on, so the empty deferrals below are not merely the result of a switched-off
    // setting.
    model->setShareUpdateResults(true);
    model->setInstallsPaused(true);

    queue->updateAll();
    EXPECT_FALSE(model->installsPaused());
    // A run is started again although no job was added.
    EXPECT_TRUE(model->installTask());
    EXPECT_TRUE(model->jobs().isEmpty());
    EXPECT_TRUE(urlOpener.asked.isEmpty());
    EXPECT_TRUE(deferrals.empty());
}

TEST_F(UpdateRequestTest, ASetappDeferralIsReportedOncePerVersionAndLaunch)
{
    AppRecord setapp = makeRecord(QStringLiteral("com.example.setapp"), QStringLiteral("2.0"));
    setapp.app.updatedBy = QStringLiteral("Setapp");
    setapp.managedNewerVersion = QStringLiteral("2.0");
    list({setapp});
    model->setShareUpdateResults(true);

    queue->updateAll();
    // The same version a second time stays silent.
    queue->updateAll();
    // A newer version is a new deferral, so three requests give two reports: one for 2.0 and one
    // for 2.1.
    setapp.managedNewerVersion = QStringLiteral("2.1");
    list({setapp});
    queue->updateAll();
    const std::vector<std::pair<QString, QString>> expected{{setapp.id(), QStringLiteral("Setapp")},
                                                            {setapp.id(), QStringLiteral("Setapp")}};
    EXPECT_EQ(deferrals, expected);
    // The memory that prevents repeats is keyed by app ID and version, joined with an at sign.
    EXPECT_EQ(model->reportedDeferrals,
              (IdSet{QStringLiteral("com.example.setapp@2.0"), QStringLiteral("com.example.setapp@2.1")}));
    EXPECT_TRUE(model->jobs().isEmpty());
}

TEST_F(UpdateRequestTest, StoreUpdatesOnlyTheStoreCanDoOpenItsPageOrItsUpdatesPage)
{
    const struct {
        const char *name;
        QList<AppRecord> store;
        QStringList opened;
    } cases[] = {
        {"none", {}, {}},
        {"one", {storeApp(QStringLiteral("s1"), 11)}, {storePage(11)}},
        {"two", {storeApp(QStringLiteral("s1"), 11), storeApp(QStringLiteral("s2"), 12)}, {updatesPage}},
    };
    for (const auto &c : cases) {
        urlOpener.asked.clear();
        QList<AppRecord> records = c.store;
        // Each case also carries an app that is not from the store; it must neither open anything
        // nor count as a second store app. With one store app the expected address is therefore
        // still that app's own page.
        records.append(makeRecord(QStringLiteral("com.example.direct"), QStringLiteral("2.0")));
        queue->openStoreUpdates(records);
        EXPECT_EQ(urlOpener.asked, c.opened) << c.name;
    }

    // Nothing else to do: update-all sends the user to the store.
    list({storeApp(QStringLiteral("s1"), 11), storeApp(QStringLiteral("s2"), 12)});
    urlOpener.asked.clear();
    queue->updateAll();
    EXPECT_EQ(urlOpener.asked, QStringList{updatesPage});
    EXPECT_TRUE(model->jobs().isEmpty());

    // Its own button sends a store app to its page.
    urlOpener.asked.clear();
    // This record was never listed in the model; updateApp works from the record it is handed.
    queue->updateApp(storeApp(QStringLiteral("s3"), 13));
    EXPECT_EQ(urlOpener.asked, QStringList{storePage(13)});
}

TEST_F(UpdateRequestTest, UpdateAppSendsEachKindOfUpdateWhereItIsDone)
{
    AppRecord setapp = makeRecord(QStringLiteral("com.example.setapp"), QStringLiteral("2.0"));
    setapp.app.updatedBy = QStringLiteral("Setapp");
    // Made without a version on offer, so it has no update to install.
    const AppRecord current = makeRecord(QStringLiteral("com.example.current"));
    AppRecord manual = makeRecord(QStringLiteral("com.example.manual"), QStringLiteral("2.0"), UpdateSource::github);
    manual.update->manualReason = ManualReason::newMajorApp;
    manual.update->releaseNotesURL = QUrl(QStringLiteral("https://example.com/notes"));
    model->setShareUpdateResults(true);

    LogCapture log;
    queue->updateApp(setapp);
    EXPECT_TRUE(
        log.contains(lcQueue(), QtInfoMsg, u"Explicit update ignored: com.example.setapp is managed by setapp"));
    // The request itself is logged too, even though it is then turned down.
    EXPECT_TRUE(
        log.contains(lcQueue(), QtInfoMsg, u"User requested update for com.example.setapp source=sparkle behind=no"));
    EXPECT_EQ(deferrals.size(), 1u);
    queue->updateApp(current);
    EXPECT_TRUE(
        log.contains(lcQueue(), QtCriticalMsg,
                     u"Explicit update ignored because no update is currently available for com.example.current"));
    queue->updateApp(manual);
    // The list is compared whole, so this also shows that neither the managed app nor the current
    // one opened an address.
    EXPECT_EQ(urlOpener.asked, QStringList{QStringLiteral("https://example.com/notes")});
    EXPECT_TRUE(model->jobs().isEmpty());
    EXPECT_FALSE(runStarted());
}

TEST_F(UpdateRequestTest, AnAppThatUpdatesItselfIsOpened)
{
    // The bundle's executable is a script that writes to this file, so its contents prove that the
    // app was really launched.
    const QString started = testRoot() + QStringLiteral("/started");
    const QString bundle = AppBundleBuilder(QStringLiteral("Selfish"))
                               .executableBytes("#!/bin/sh\necho started > '" + QFile::encodeName(started) + "'\n")
                               .build(systemRoot() + QStringLiteral("/Applications"));
    // The script can be launched only if its owner may execute it.
    QFile::setPermissions(bundle + QStringLiteral("/Contents/MacOS/Selfish"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    AppRecord record = makeRecord(QStringLiteral("com.example.Selfish"), QStringLiteral("2.0"));
    record.app.path = QUrl::fromLocalFile(bundle);
    record.app.source = UpdateSource::selfUpdating;
    record.update->via = UpdateSource::selfUpdating;
    record.update->manualReason = ManualReason::ownInstaller;

    queue->updateApp(record);
    // The launch happens in another process, so the test has to wait. The shell creates the file
    // before echo fills it, which is why the full contents are compared and not just whether the
    // file exists.
    EXPECT_TRUE(eventually([&] { return readFile(started) == "started\n"; }));
    EXPECT_TRUE(model->jobs().isEmpty());
}

TEST_F(UpdateRequestTest, ANotificationForAppsNoLongerPendingShowsTheWindow)
{
    const AppRecord pending = makeRecord(QStringLiteral("com.example.pending"), QStringLiteral("2.0"));
    const AppRecord gone = makeRecord(QStringLiteral("com.example.gone"), QStringLiteral("2.0"));
    list({pending, gone});
    // Still listed with an update, but marked as updated already, so it no longer counts as
    // pending.
    model->setUpdatedIDs({gone.id()});

    // One app is done and the other is not in the list at all. With nothing left to queue, the
    // window is shown instead of the click having no effect.
    QCoro::waitFor(queue->updateFromNotification({gone.id(), QStringLiteral("com.example.unknown")}));
    EXPECT_EQ(windowShown, 1);
    EXPECT_TRUE(model->jobs().isEmpty());

    // One pending app is enough: it is queued, the finished one is dropped and the window count
    // stays at one.
    QCoro::waitFor(queue->updateFromNotification({gone.id(), pending.id()}));
    EXPECT_EQ(windowShown, 1);
    EXPECT_EQ(jobIDs(), QStringList{pending.id()});
}

TEST_F(UpdateRequestTest, ClearingTheLastRunsNoticesWaitsForTheQueue)
{
    model->setLastError(QStringLiteral("failed"));
    model->setPermissionRecoveryRequested(true);
    // A job still downloading means the run is not over, so its notices must stay.
    model->setJobs({UpdateJob{QStringLiteral("a"), QStringLiteral("A"), 1, 0, LoaderCellState::downloading}});
    queue->clearLastRunNotices();
    EXPECT_EQ(model->lastError(), QStringLiteral("failed"));
    EXPECT_TRUE(model->permissionRecoveryRequested());

    // The job is still listed, only in a finished state. That is enough; the list need not be
    // empty.
    model->setJobs({UpdateJob{QStringLiteral("a"), QStringLiteral("A"), 1, 1, LoaderCellState::installed}});
    queue->clearLastRunNotices();
    EXPECT_EQ(model->lastError(), std::nullopt);
    EXPECT_FALSE(model->permissionRecoveryRequested());
}
