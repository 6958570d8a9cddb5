#include "support/ModelFixture.h"

#include <QSignalSpy>

namespace quillmoss::test {
namespace {

using Phase = QuillmossModel::Phase;

class ScanMerge : public ModelFixture
{
protected:
    // Runs one forced scan whose check answers `records`.
    void scanFinding(QList<AppRecord> records, QuillmossModel &model)
    {
        checkRecords = std::move(records);
        QCoro::waitFor(model.scan(true, false, false));
        drainEvents();
    }

    static AppRecord failedCheck(const QString &id, const QString &installed)
    {
        AppRecord record = makeRecord(id);
        record.app.shortVersion = installed;
        record.checkFailed = true;
        return record;
    }

    FailedReleases::Entry failure(const QString &key, int hoursAgo, bool refused = false) const
    {
        FailedReleases::Entry entry;
        entry.key = key;
        entry.at = Timestamp::fromDateTime(clock.now().addSecs(-3600LL * hoursAgo));
        if (refused)
            entry.refused = true;
        return entry;
    }

    static TaskHandle installRun()
    {
        return TaskHandle::start([](CancelToken) -> QCoro::Task<void> { co_return; });
    }
};

TEST_F(ScanMerge, AFailedCheckKeepsWhatTheLastScanFoundForTheSameVersion)
{
    const auto model = makeModel();
    AppRecord blocked = makeRecord(QStringLiteral("same"), QStringLiteral("2.0"));
    blocked.blocked = BlockedUpdate{QStringLiteral("3.0"), std::nullopt, BlockedUpdate::MacOS{QStringLiteral("15.0")}};
    blocked.needsRosetta = true;
    blocked.unsignedDownload = true;
    scanFinding({blocked, makeRecord(QStringLiteral("moved"), QStringLiteral("2.0"))}, *model);

    scanFinding({failedCheck(QStringLiteral("same"), QStringLiteral("1.0")),
                 failedCheck(QStringLiteral("moved"), QStringLiteral("1.5"))},
                *model);
    const AppRecord same = model->recordsByID().value(QStringLiteral("same"));
    ASSERT_TRUE(same.update);
    EXPECT_EQ(same.update->shortVersion, QStringLiteral("2.0"));
    EXPECT_EQ(same.blocked, blocked.blocked);
    EXPECT_EQ(same.checkFailed, true);
    EXPECT_EQ(same.needsRosetta, true);
    EXPECT_FALSE(same.unsignedDownload);
    // Another version is installed now: what was found for the old one no longer holds.
    const AppRecord moved = model->recordsByID().value(QStringLiteral("moved"));
    EXPECT_FALSE(moved.update);
    EXPECT_EQ(moved.app.shortVersion, QStringLiteral("1.5"));
    EXPECT_EQ(model->summary()->behind, 1);
}

TEST_F(ScanMerge, EachMemoryIsPrunedByItsRuleAndSaved)
{
    const auto model = makeModel();
    SameBuildReleases sameBuild;
    sameBuild.entries = {{QStringLiteral("s-kept"), {QStringLiteral("2.0|"), QStringLiteral("1.0"), std::nullopt}},
                         {QStringLiteral("s-newer"), {QStringLiteral("2.0|"), QStringLiteral("1.0"), std::nullopt}},
                         {QStringLiteral("s-gone"), {QStringLiteral("2.0|"), QStringLiteral("1.0"), std::nullopt}}};
    model->setSameBuildReleases(sameBuild);
    FailedReleases failed;
    failed.entries = {{QStringLiteral("f-recent"), failure(QStringLiteral("2.0|"), 1)},
                      {QStringLiteral("f-newer"), failure(QStringLiteral("2.0|"), 1)},
                      {QStringLiteral("f-old"), failure(QStringLiteral("2.0|"), 48)},
                      {QStringLiteral("f-refused"), failure(QStringLiteral("2.0|"), 48, true)}};
    model->setFailed(failed);
    SeparateAppReleases separate;
    separate.entries = {{QStringLiteral("p-kept"), {QStringLiteral("2.0|"), std::nullopt}},
                        {QStringLiteral("p-newer"), {QStringLiteral("1.5|"), std::nullopt}}};
    model->setSeparateApps(separate);
    StoreFallbacks fallbacks;
    fallbacks.entries = {{QStringLiteral("m-kept"), QStringLiteral("2.0|")}, {QStringLiteral("m-none"), QString()}};
    model->setStoreFallbacks(fallbacks);
    for (const char *key : {"sameBuildReleases", "failedReleases", "separateAppReleases", "storeFallbacks"})
        defaults.remove(QString::fromLatin1(key));

    QList<AppRecord> found;
    for (const char *id : {"s-kept", "f-recent", "f-old", "f-refused", "p-kept", "m-kept", "m-none"})
        found.append(makeRecord(QString::fromLatin1(id), QStringLiteral("2.0")));
    for (const char *id : {"s-newer", "f-newer"})
        found.append(makeRecord(QString::fromLatin1(id), QStringLiteral("2.1")));
    found.append(makeRecord(QStringLiteral("p-newer"), QStringLiteral("2.0")));
    scanFinding(found, *model);

    EXPECT_EQ(SameBuildReleases::load(defaults).entries.keys(), QStringList{QStringLiteral("s-kept")});
    EXPECT_EQ(FailedReleases::load(defaults).entries.keys(),
              (QStringList{QStringLiteral("f-recent"), QStringLiteral("f-refused")}));
    EXPECT_EQ(SeparateAppReleases::load(defaults).entries.keys(), QStringList{QStringLiteral("p-kept")});
    EXPECT_EQ(StoreFallbacks::load(defaults).entries.keys(), QStringList{QStringLiteral("m-kept")});
    EXPECT_EQ(model->sameBuildReleases(), SameBuildReleases::load(defaults));
    EXPECT_EQ(model->failed(), FailedReleases::load(defaults));
    // The same-build memory was pruned against the offered updates it then hides.
    EXPECT_FALSE(model->recordsByID().value(QStringLiteral("s-kept")).update);
    EXPECT_TRUE(model->recordsByID().value(QStringLiteral("s-newer")).update);
    // A remembered separate app is offered as a manual update.
    EXPECT_TRUE(model->recordsByID().value(QStringLiteral("p-kept")).update->manualReason);
}

TEST_F(ScanMerge, AnUpdatedAppOfferedANewerReleaseLosesItsMark)
{
    const auto model = makeModel();
    model->setUpdatedIDs({QStringLiteral("same"), QStringLiteral("newer"), QStringLiteral("gone")});
    model->setUpdatedKeys({{QStringLiteral("same"), QStringLiteral("2.0|")},
                           {QStringLiteral("newer"), QStringLiteral("2.0|")},
                           {QStringLiteral("gone"), QStringLiteral("2.0|")},
                           {QStringLiteral("stray"), QStringLiteral("2.0|")}});
    scanFinding({makeRecord(QStringLiteral("same"), QStringLiteral("2.0")),
                 makeRecord(QStringLiteral("newer"), QStringLiteral("2.1")), makeRecord(QStringLiteral("gone"))},
                *model);
    EXPECT_EQ(model->updatedIDs(), IdSet{QStringLiteral("same")});
    EXPECT_EQ(model->updatedKeys(), (TextMap{{QStringLiteral("same"), QStringLiteral("2.0|")}}));
    EXPECT_EQ(model->phase(), Phase::ready); // "newer" is pending again
}

TEST_F(ScanMerge, ATerminalRunWhoseAppNoLongerOffersAnUpdateIsForgottenInOnePass)
{
    const auto model = makeModel();
    const QuillmossModel::TerminalRecovery recovery{QStringLiteral("App"), {}};
    model->setTerminalRecoveriesByID({{QStringLiteral("done"), recovery}, {QStringLiteral("open"), recovery}});
    FailedReleases failed;
    failed.entries = {{QStringLiteral("done"), failure(QStringLiteral("2.0|"), 1)},
                      {QStringLiteral("open"), failure(QStringLiteral("2.0|"), 1)}};
    model->setFailed(failed);
    model->setJobs({UpdateJob{QStringLiteral("done"), {}, 0, 0, LoaderCellState::installing},
                    UpdateJob{QStringLiteral("open"), {}, 0, 0, LoaderCellState::installing}});
    QSignalSpy recoveries(model.get(), &QuillmossModel::terminalRecoveriesByIDChanged);
    QSignalSpy jobs(model.get(), &QuillmossModel::jobsChanged);

    scanFinding({makeRecord(QStringLiteral("done")), makeRecord(QStringLiteral("open"), QStringLiteral("2.0"))},
                *model);
    EXPECT_EQ(model->terminalRecoveriesByID().keys(), QStringList{QStringLiteral("open")});
    EXPECT_EQ(model->failed().entries.keys(), QStringList{QStringLiteral("open")});
    EXPECT_EQ(FailedReleases::load(defaults).entries.keys(), QStringList{QStringLiteral("open")});
    ASSERT_EQ(model->jobs().size(), 1);
    EXPECT_EQ(model->jobs().first().id, QStringLiteral("open"));
    EXPECT_EQ(recoveries.size(), 1);
    EXPECT_EQ(jobs.size(), 1);
}

TEST_F(ScanMerge, ThePhaseEndsByWhatIsPendingAndNewAppsAreAnnouncedAfterTheFirstScan)
{
    const auto model = makeModel();
    const AppRecord first = makeRecord(QStringLiteral("first"));
    scanFinding({first}, *model);
    EXPECT_EQ(model->phase(), Phase::allClear);
    EXPECT_FALSE(model->completionNotice()); // the first scan finds everything new

    scanFinding({first, makeRecord(QStringLiteral("b"), QStringLiteral("2.0")), makeRecord(QStringLiteral("c")),
                 makeRecord(QStringLiteral("d"))},
                *model);
    EXPECT_EQ(model->phase(), Phase::ready);
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Found 3 new apps."));
    EXPECT_TRUE(model->completionIcons().isEmpty());
    EXPECT_FALSE(model->completionUndo());

    model->dismissCompletionNotice();
    scanFinding({first}, *model);
    EXPECT_FALSE(model->completionNotice()); // fewer apps is nothing new
    EXPECT_EQ(model->phase(), Phase::allClear);
    EXPECT_EQ(autoUpdatePasses, 3);
    EXPECT_EQ(snapshotPasses, 3);
}

TEST_F(ScanMerge, SetappAppsAreCountedOutOfTheSummary)
{
    const auto model = makeModel();
    AppRecord setapp = makeRecord(QStringLiteral("com.example.tool-setapp"), QStringLiteral("2.0"));
    AppRecord plain = makeRecord(QStringLiteral("plain"), QStringLiteral("2.0"));
    plain.update->downloadSize = 1000;
    plain.update->isSecurityFix = true;
    ScanSummary summary;
    summary.totalScanned = 9;
    summary.behind = 2;
    summary.ignored = 4;
    summary.securityFixes = 0;
    summary.finishedAt = Timestamp{800000000};

    const ScanSummary recounted = model->summaryWithoutSetapp({setapp, plain}, summary);
    EXPECT_EQ(recounted.totalScanned, 2);
    EXPECT_EQ(recounted.behind, 1);
    EXPECT_EQ(recounted.ignored, 4);
    EXPECT_EQ(recounted.securityFixes, 1);
    EXPECT_EQ(recounted.totalDownloadBytes, 1000);
    EXPECT_EQ(recounted.finishedAt, summary.finishedAt);

    // A count of apps behind that already agrees leaves the summary alone, stale parts and all.
    summary.behind = 1;
    const ScanSummary kept = model->summaryWithoutSetapp({setapp, plain}, summary);
    EXPECT_EQ(kept.totalScanned, 9);
    EXPECT_EQ(kept.securityFixes, 0);
}

TEST_F(ScanMerge, TheScanIsCachedAndAResultAppliedMidScanLeavesThePhaseAlone)
{
    const auto model = makeModel();
    scanFinding({makeRecord(QStringLiteral("a"), QStringLiteral("2.0"))}, *model);
    scanCache.flush();
    const std::optional<ScanCache::Payload> cached = scanCache.load();
    ASSERT_TRUE(cached);
    ASSERT_EQ(cached->records.size(), 1);
    EXPECT_EQ(cached->summary.behind, 1);
    EXPECT_EQ(model->lastScan(), cached->summary.finishedAt.toDateTime());

    model->setPhase(Phase::scanning);
    model->applyScanResults({}, cached->summary);
    EXPECT_EQ(model->phase(), Phase::scanning);
}

} // namespace
} // namespace quillmoss::test
