#include "support/ModelFixture.h"

#include "support/AppBundleBuilder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

namespace quillmoss::test {
namespace {

using Phase = QuillmossModel::Phase;
using namespace std::chrono_literals;

class ModelStartup : public ModelFixture
{
protected:
    // Installs app `id` at `version` in /Applications and answers its record as a scan lists
    // it, offering `offered` when given.
    AppRecord install(const QString &id, const QString &version, std::optional<QString> offered = std::nullopt)
    {
        const QString path = AppBundleBuilder(id).identifier(id).shortVersion(version).build(applications());
        const std::optional<InstalledApp> app = scanner.readApp(QUrl::fromLocalFile(path), true);
        EXPECT_TRUE(app) << id.toStdString();
        AppRecord record = makeRecord(id, std::move(offered));
        if (app)
            record.app = *app;
        if (record.update)
            record.update->via = record.app.source;
        return record;
    }

    static QString applications() { return systemRoot() + QStringLiteral("/Applications"); }

    // Writes lastscan.json as the last scan left it.
    void writeCache(const QList<AppRecord> &records, const ScanSummary &summary)
    {
        folders.applicationSupport(UserFolders::Create::Yes);
        const std::optional<QByteArray> bytes = ScanCache::encode({records, summary});
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(writeFile(scanCache.path(), *bytes));
    }

    static ScanSummary summaryOf(qint64 scanned, qint64 behind, qint64 ignored)
    {
        ScanSummary summary;
        summary.totalScanned = scanned;
        summary.behind = behind;
        summary.ignored = ignored;
        summary.finishedAt = Timestamp{789000000};
        return summary;
    }
};

TEST_F(ModelStartup, WithoutAppsToShowTheFirstScanIsAwaited)
{
    {
        const auto model = makeModel();
        EXPECT_EQ(model->phase(), Phase::firstScan);
        EXPECT_TRUE(model->records().isEmpty());
        EXPECT_EQ(QuillmossModel::current(), model.get());
    }
    // Every app of the cache has been deleted since.
    writeCache({makeRecord(QStringLiteral("com.example.gone"), QStringLiteral("2.0"))}, summaryOf(1, 1, 0));
    const auto model = makeModel();
    drainEvents();
    EXPECT_EQ(model->phase(), Phase::firstScan);
    EXPECT_TRUE(model->records().isEmpty());
    EXPECT_FALSE(model->summary());
    EXPECT_TRUE(keptAppRefreshes.empty());
    EXPECT_EQ(storePrunes, 2);
}

TEST_F(ModelStartup, TheLaunchSweepCoversEveryFolderHoldingAKnownAppBeforeTheHousekeeping)
{
    AppRecord nested = install(QStringLiteral("com.example.nested"), QStringLiteral("1.0"));
    const QString suite = applications() + QStringLiteral("/Suite");
    QDir().mkpath(suite);
    ASSERT_TRUE(QDir().rename(nested.app.path.toLocalFile(), suite + QStringLiteral("/com.example.nested.app")));
    nested.app.path = QUrl::fromLocalFile(suite + QStringLiteral("/com.example.nested.app"));
    writeCache({nested}, summaryOf(1, 0, 0));

    const auto model = makeModel();
    drainEvents();
    ASSERT_EQ(model->records().size(), 1);
    ASSERT_EQ(leftoverSweeps.size(), 1u);
    EXPECT_TRUE(leftoverSweeps[0].contains(applications()));
    EXPECT_TRUE(leftoverSweeps[0].contains(suite));
    EXPECT_EQ(storePrunes, 1);
}

TEST_F(ModelStartup, TheCachedSummaryStandsOnlyWhileTheCachedAppsDo)
{
    const AppRecord a = install(QStringLiteral("com.example.a"), QStringLiteral("1.0"), QStringLiteral("2.0"));
    const AppRecord b = install(QStringLiteral("com.example.b"), QStringLiteral("1.0"));
    writeCache({a, b}, summaryOf(2, 1, 5));
    {
        const auto model = makeModel();
        ASSERT_TRUE(model->summary());
        EXPECT_EQ(model->summary()->ignored, 5);
        EXPECT_EQ(model->phase(), Phase::ready);
        EXPECT_EQ(model->lastScan(), Timestamp{789000000}.toDateTime());
    }

    const AppRecord removed = makeRecord(QStringLiteral("com.example.removed"), QStringLiteral("3.0"));
    writeCache({a, b, removed}, summaryOf(3, 2, 5));
    keptAppRefreshes.clear();
    returnedIDs = {QStringLiteral("com.example.b")};
    const auto model = makeModel();
    drainEvents();
    ASSERT_EQ(model->records().size(), 2);
    const ScanSummary summary = *model->summary();
    EXPECT_EQ(summary.totalScanned, 2);
    EXPECT_EQ(summary.behind, 1);
    EXPECT_EQ(summary.ignored, 0);
    EXPECT_EQ(summary.finishedAt, Timestamp{789000000});
    // The kept-app sidecars are refreshed with the apps shown.
    ASSERT_EQ(keptAppRefreshes.size(), 1u);
    EXPECT_EQ(keptAppRefreshes[0].keys(),
              (QStringList{QStringLiteral("com.example.a"), QStringLiteral("com.example.b")}));
    EXPECT_EQ(keptAppRefreshes[0].value(QStringLiteral("com.example.a")).bundleURL, a.app.path);
    EXPECT_EQ(model->waitingReturnIDs(), returnedIDs);
}

TEST_F(ModelStartup, AnAppUpdatedOutsideTheLastScanShowsItsNewVersionAndNoUpdate)
{
    AppRecord cached = install(QStringLiteral("com.example.a"), QStringLiteral("1.0"), QStringLiteral("2.0"));
    cached.checkFailed = true;
    cached.needsRosetta = true;
    cached.managedNewerVersion = QStringLiteral("2.0");
    writeCache({cached}, summaryOf(1, 1, 0));
    install(QStringLiteral("com.example.a"), QStringLiteral("2.0"));

    const auto model = makeModel();
    ASSERT_EQ(model->records().size(), 1);
    const AppRecord shown = model->records().first();
    EXPECT_EQ(shown.app.shortVersion, QStringLiteral("2.0"));
    EXPECT_EQ(shown.app.name, cached.app.name);
    EXPECT_FALSE(shown.update);
    EXPECT_FALSE(shown.checkFailed);
    EXPECT_FALSE(shown.needsRosetta);
    EXPECT_FALSE(shown.managedNewerVersion);
    EXPECT_EQ(model->phase(), Phase::allClear);
    EXPECT_EQ(model->summary()->behind, 0);
}

TEST_F(ModelStartup, TheRestoreRecoveryWaitsForTheJournalsAppToQuit)
{
    restoreJournal = ModelServices::RestoreJournal{QStringLiteral("com.example.editor")};
    runningApps.running = {QStringLiteral("com.example.editor"), QStringLiteral("com.example.other")};
    const auto model = makeModel();
    drainEvents();
    EXPECT_EQ(recoveries, 0);

    runningApps.quit(QStringLiteral("com.example.other"));
    drainEvents();
    EXPECT_EQ(recoveries, 0);
    runningApps.quit(QStringLiteral("com.example.editor"));
    drainEvents();
    EXPECT_EQ(recoveries, 1);

    // A restore in progress owns the journal.
    model->setRestoringData(true);
    runningApps.quit(QStringLiteral("com.example.editor"));
    drainEvents();
    EXPECT_EQ(recoveries, 1);
}

TEST_F(ModelStartup, OneJournalIsRecoveredOnceAtATime)
{
    // Asked for twice at start: by the cached scan, and once the start is done.
    writeCache({install(QStringLiteral("com.example.a"), QStringLiteral("1.0"))}, summaryOf(1, 0, 0));
    restoreJournal = ModelServices::RestoreJournal{};
    recoveryGate = std::make_shared<Trigger>();
    const auto model = makeModel();
    drainEvents();
    EXPECT_EQ(recoveries, 1);

    const std::shared_ptr<Trigger> gate = std::move(recoveryGate);
    gate->fire();
    drainEvents();
    model->recoverRestoreIfIdle();
    drainEvents();
    EXPECT_EQ(recoveries, 2);

    // A journal that does not decode is left alone.
    restoreJournal.reset();
    model->recoverRestoreIfIdle();
    drainEvents();
    EXPECT_EQ(recoveries, 2);
}

TEST_F(ModelStartup, AnAppWaitingToInstallOnQuitIsOnlyEnqueuedAfterTwoSeconds)
{
    const AppRecord a = install(QStringLiteral("com.example.a"), QStringLiteral("1.0"), QStringLiteral("2.0"));
    const auto model = makeModel();
    model->applyScanResults({a}, summaryOf(1, 1, 0));
    model->setInstallOnQuitIDs({a.id()});
    model->setWaitingForQuitIDs({a.id()});
    model->setUpdateOnQuit(true);

    runningApps.quit(a.id());
    drainEvents();
    EXPECT_TRUE(model->installOnQuitIDs().isEmpty());
    EXPECT_TRUE(model->justQuitIDs().isEmpty());
    EXPECT_EQ(clock.sleepers(), 1);
    clock.advance(1999ms);
    drainEvents();
    EXPECT_TRUE(enqueued.isEmpty());
    clock.advance(1ms);
    drainEvents();
    EXPECT_EQ(enqueued, QStringList{a.id()});
    clock.advance(10s);
    drainEvents();
    EXPECT_EQ(autoUpdatePasses, 0);
    EXPECT_EQ(enqueued.size(), 1);
}

TEST_F(ModelStartup, APendingAppThatQuitsIsReadAgainAfterThreeSeconds)
{
    const AppRecord a = install(QStringLiteral("com.example.a"), QStringLiteral("1.0"), QStringLiteral("2.0"));
    const AppRecord b = install(QStringLiteral("com.example.b"), QStringLiteral("1.0"), QStringLiteral("2.0"));
    const auto model = makeModel();
    model->applyScanResults({a, b}, summaryOf(2, 2, 0));
    model->setWaitingForQuitIDs({a.id(), b.id()});
    model->setUpdateOnQuit(false);
    // Both were updated by hand while they ran.
    install(a.id(), QStringLiteral("2.0"));
    install(b.id(), QStringLiteral("2.0"));

    runningApps.quit(a.id());
    drainEvents();
    clock.advance(2999ms);
    drainEvents();
    EXPECT_TRUE(model->recordsByID().value(a.id()).update);
    clock.advance(1ms);
    drainEvents();
    EXPECT_FALSE(model->recordsByID().value(a.id()).update);
    EXPECT_TRUE(model->recordsByID().value(b.id()).update); // only the app that quit
    clock.advance(10s);
    drainEvents();
    EXPECT_EQ(autoUpdatePasses, 0);
    EXPECT_TRUE(enqueued.isEmpty());
    EXPECT_TRUE(model->justQuitIDs().isEmpty());

    // With updates on quit, the automatic pass follows a second later.
    model->setUpdateOnQuit(true);
    runningApps.quit(b.id());
    drainEvents();
    EXPECT_EQ(model->justQuitIDs(), IdSet{b.id()});
    clock.advance(3s);
    drainEvents();
    EXPECT_EQ(autoUpdatePasses, 0);
    clock.advance(1s);
    drainEvents();
    EXPECT_EQ(autoUpdatePasses, 1);
}

TEST_F(ModelStartup, BecomingActiveAfterAManualUpdateClearsWhatIsPending)
{
    const AppRecord a = install(QStringLiteral("com.example.a"), QStringLiteral("1.0"), QStringLiteral("2.0"));
    const AppRecord busy = install(QStringLiteral("com.example.busy"), QStringLiteral("1.0"), QStringLiteral("2.0"));
    writeCache({a}, summaryOf(1, 1, 0));
    const auto model = makeModel();
    ASSERT_EQ(model->phase(), Phase::ready);
    install(a.id(), QStringLiteral("2.0"));

    activation.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(model->phase(), Phase::ready);
    activation.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(model->phase(), Phase::allClear);
    EXPECT_FALSE(model->records().first().update);
    EXPECT_EQ(model->records().first().app.shortVersion, QStringLiteral("2.0"));
    EXPECT_EQ(model->summary()->behind, 1); // until the next scan
    scanCache.flush();
    EXPECT_FALSE(scanCache.load()->records.first().update);

    // An app whose update job holds it is not read again.
    model->applyScanResults({busy}, summaryOf(1, 1, 0));
    model->setJobs({UpdateJob{busy.id(), {}, 0, 0, LoaderCellState::downloading}});
    install(busy.id(), QStringLiteral("2.0"));
    activation.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(model->records().first().update);
}

TEST_F(ModelStartup, OutsideEventsReachTheModelOnlyWhileItExists)
{
    notifier.registerCategories(notificationHandler);
    auto model = makeModel();
    conditionsPath.report({true, true, false});
    EXPECT_EQ(autoUpdatePasses, 1);
    notificationCenter.respond({QStringLiteral("quillmoss.update"), {QStringLiteral("com.example.a")}});
    drainEvents();
    ASSERT_EQ(notificationUpdates.size(), 1);
    EXPECT_EQ(notificationUpdates.first(), QStringList{QStringLiteral("com.example.a")});

    model.reset();
    conditionsPath.report({true, false, false});
    notificationCenter.respond({QStringLiteral("quillmoss.update"), {QStringLiteral("com.example.a")}});
    runningApps.quit(QStringLiteral("com.example.a"));
    activation.applicationStateChanged(Qt::ApplicationActive);
    activities.fire();
    drainEvents();
    EXPECT_EQ(autoUpdatePasses, 1);
    EXPECT_EQ(notificationUpdates.size(), 1);
    EXPECT_TRUE(checks.empty());
}

} // namespace
} // namespace quillmoss::test
