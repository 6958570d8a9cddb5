/*
 * Takes one app's update through the program's real wiring, from scan through queue and install to
 * history and rescan. `start` writes the sample, serves the release and scans; `updateNotekeeper`
 * queues the app and turns the event loop until the work is over; the tests then compare the disk,
 * the history and the model. `start` has to run first, since the other helpers use the sample and
 * the wiring it creates.
 */
#include "app/AppWiring.h"

#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"
#include "queue/UpdateQueue.h"
#include "records/AppScanner.h"
#include "records/QueueRows.h"
#include "support/InMemoryUserDefaults.h"
#include "support/RecordingNotificationCenter.h"
#include "support/SampleAppcastUpdate.h"
#include "support/SampleFeeds.h"
#include "support/SampleMac.h"
#include "support/SampleServiceAddresses.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const QString notekeeper = u"com.example.notekeeper"_s;

// The program's own wiring on the sample Mac, its feeds on loopback and Notekeeper's offered
// release served as `download`; the user updates Notekeeper from its row.
class SampleUpdateRun : public testing::Test
{
protected:
    // Called from the test body and not from a SetUp, so each test can choose the team that seals
    // the release.
    void start(const std::optional<QString> &otherTeam = std::nullopt)
    {
        mac = SampleMac::write(testRoot() + u"/sample"_s, feeds.origin());
        ASSERT_TRUE(mac);
        // Kept in the fixture because the variable is still needed after this method returns,
        // while the update runs.
        trust = std::make_unique<ScopedEnv>("QUILLMOSS_TRUST_STORE", mac->trustStore);
        download = sampleAppcastUpdate(*mac, feeds.origin(), otherTeam);
        ASSERT_TRUE(download);
        feeds.serve(download->path, download->body);

        Platform platform = Platform::createDefault(SystemPaths(mac->systemRoot));
        platform.defaults = std::make_unique<InMemoryUserDefaults>();
        platform.network = NetworkPath::routeTable(platform.clock, testRoot() + u"/no-route"_s);
        wiring = std::make_unique<AppWiring>(
            AppWiring::Setup{.home = mac->home, .services = sampleServiceAddresses(feeds), .notifications = &center},
            std::move(platform));
        // The scan must be complete before going on: `updateNotekeeper` takes its record from what
        // the scan found.
        QCoro::waitFor(model().scan(true, false, false));
        ASSERT_TRUE(model().recordsByID().contains(notekeeper));
        // The job list is empty again by the time `updateNotekeeper` normally returns, so the
        // installed state has to be caught as it passes and kept in a flag.
        QObject::connect(&model(), &QuillmossModel::jobsChanged, &model(), [this] {
            for (const UpdateJob &job : model().jobs())
                if (job.id == notekeeper && job.state == LoaderCellState::installed)
                    sawInstalledRow = true;
        });
    }

    // The wiring goes at the end of the test; what the run and its rescan left running off the
    // main thread must have answered first.
    void TearDown() override
    {
        // The pool and the event loop take turns because a finished task can post an event, and
        // handling that event can start another task. One idle moment is therefore not enough:
        // with an idle pool the loop still runs rounds 0 to 10, and with a busy one it stops after
        // 50.
        for (int round = 0; round < 50; ++round) {
            QThreadPool::globalInstance()->waitForDone(100);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (QThreadPool::globalInstance()->activeThreadCount() == 0 && round >= 10)
                break;
        }
        wiring.reset();
    }

    QuillmossModel &model() { return wiring->model(); }

    void updateNotekeeper()
    {
        wiring->queue().updateApp(model().recordsByID().value(notekeeper));
        QElapsedTimer waited;
        waited.start();
        // Either condition keeps the loop going: an unfinished install task, or rows left in the
        // job list. After 120 seconds the method returns without a failure of its own, and the
        // caller's expectations have to show what is missing.
        const auto running = [this] { return model().installTask() && !model().installTask().isFinished(); };
        while ((running() || !model().jobs().isEmpty()) && waited.elapsed() < 120'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }

    std::optional<QString> versionOnDisk() const
    {
        // A separate scanner reads the bundle, so the answer doesn't depend on the model's
        // records. An app that can't be read gives no version, which equals none of the expected
        // ones.
        const AppScanner::Scanner scanner(SystemPaths(mac->systemRoot), mac->home, {});
        const auto app =
            scanner.readApp(QUrl::fromLocalFile(mac->systemRoot + u"/Applications/Notekeeper.app"_s), true);
        return app ? std::optional(app->shortVersion) : std::nullopt;
    }

    SampleFeeds feeds;
    std::optional<SampleMac> mac;
    std::unique_ptr<ScopedEnv> trust;
    std::optional<SampleDownload> download;
    RecordingNotificationCenter center;
    // Declared after the feeds, the environment variable and the notification center, so it would
    // be destroyed before them even without the reset in `TearDown`.
    std::unique_ptr<AppWiring> wiring;
    bool sawInstalledRow = false;
};

} // namespace

TEST_F(SampleUpdateRun, TheOfferedReleaseIsInstalledVerifiedAndRecorded)
{
    start();
    updateNotekeeper();

    EXPECT_EQ(versionOnDisk(), u"2.1"_s);
    EXPECT_TRUE(sawInstalledRow);
    const QList<HistoryEntry> &entries = wiring->history().entries();
    ASSERT_EQ(entries.size(), 1);
    const HistoryEntry &entry = entries.first();
    EXPECT_EQ(entry.itemID, notekeeper);
    EXPECT_EQ(entry.source, u"Sparkle"_s);
    EXPECT_TRUE(std::holds_alternative<HistoryEntry::Outcome::Updated>(entry.outcome.value));
    ASSERT_TRUE(entry.verification);
    EXPECT_TRUE(entry.verification->signatureValid);
    EXPECT_TRUE(entry.verification->sameBundleID);
    EXPECT_EQ(entry.verification->sameDeveloper, true);
    // The recorded hash is that of the served archive, not of the installed bundle.
    EXPECT_EQ(entry.verification->sha256,
              QString::fromLatin1(QCryptographicHash::hash(download->body, QCryptographicHash::Sha256).toHex()));
    ASSERT_TRUE(model().completionNotice());
    EXPECT_TRUE(model().completionNotice()->startsWith(u"Finished updating 1 "_s))
        << model().completionNotice()->toStdString();
    // Other apps may still have updates pending; only Notekeeper must be gone from the list.
    for (const AppRecord &pending : model().pendingUpdates())
        EXPECT_NE(pending.id(), notekeeper) << "the rescan finds the new version";
}

TEST_F(SampleUpdateRun, AReleaseSealedByAnotherTeamIsRefusedAndTheAppLeftAlone)
{
    start(u"OTHER12345"_s);
    // Read before the update so the bytes can be compared afterwards: a rewritten plist with the
    // same version would pass the version check alone.
    const QByteArray before = readFile(mac->systemRoot + u"/Applications/Notekeeper.app/Contents/Info.plist"_s);
    updateNotekeeper();

    EXPECT_EQ(versionOnDisk(), u"1.0"_s);
    EXPECT_EQ(readFile(mac->systemRoot + u"/Applications/Notekeeper.app/Contents/Info.plist"_s), before);
    const QList<HistoryEntry> &entries = wiring->history().entries();
    // A refused release is recorded too, as one entry with a failed outcome.
    ASSERT_EQ(entries.size(), 1);
    const auto *failed = std::get_if<HistoryEntry::Outcome::Failed>(&entries.first().outcome.value);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->reason.endsWith(u" You can download it yourself; macOS checks it when you open it."_s))
        << failed->reason.toStdString();
    ASSERT_TRUE(model().failed().hasEntry(notekeeper));
    EXPECT_EQ(model().failed().entries.value(notekeeper).refused, true);
}
