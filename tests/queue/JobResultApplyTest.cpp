#include "queue/JobResultApplyFixture.h"

#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

namespace quillmoss::test {
namespace {

using namespace Qt::StringLiterals;
using Outcome = HistoryEntry::Outcome;

TEST_F(JobResultApplyTest, AFailureIsRememberedByItsCodes)
{
    struct Case {
        const char *id;
        bool listed;
        UpdateSource via;
        std::optional<QString> reason;
        std::optional<QString> detail;
        std::optional<bool> refused;
        std::optional<bool> held;
        std::optional<double> retryAfter;
    };
    const Case cases[] = {
        {"published.later", true, UpdateSource::sparkle, u"version_mismatch"_s, u"not_published"_s, {}, {}, 259200},
        {"bad.signature", true, UpdateSource::sparkle, u"failed_checks"_s, std::nullopt, true, {}, {}},
        {"store.only", false, UpdateSource::macAppStore, u"app_store"_s, std::nullopt, {}, true, {}},
        {"brew.unchanged", true, UpdateSource::homebrew, u"version_mismatch"_s, u"unchanged"_s, {}, true, {}},
        {"plain.download", true, UpdateSource::sparkle, u"download"_s, std::nullopt, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        const AppRecord record = makeRecord(id, QStringLiteral("2.0"), c.via);
        list({record});
        if (!c.listed)
            model->setRecordsByID({});
        JobResult failure = result(id, JobResult::Failed{u"It broke."_s}, c.reason, c.detail);
        failure.manualDownloadURL = QUrl(u"https://example.com/get"_s);

        EXPECT_EQ(apply->applyJobResult(failure), 0);

        EXPECT_FALSE(hasJob(id));
        EXPECT_EQ(model->lastError(), u"It broke."_s);
        ASSERT_TRUE(model->failed().entries.contains(id));
        const FailedReleases::Entry entry = model->failed().entries.value(id);
        EXPECT_EQ(entry.key, c.listed ? std::optional(u"2.0|"_s) : std::nullopt);
        EXPECT_EQ(entry.at, Timestamp::fromDateTime(clock.now()));
        EXPECT_EQ(entry.refused, c.refused);
        EXPECT_EQ(entry.held, c.held);
        EXPECT_EQ(entry.retryAfter, c.retryAfter);
        EXPECT_EQ(entry.manualURL, QUrl(u"https://example.com/get"_s));
        EXPECT_EQ(FailedReleases::load(defaults), model->failed());

        const QList<HistoryEntry> entries = entriesFor(id);
        ASSERT_EQ(entries.size(), c.listed ? 1 : 0);
        if (c.listed) {
            EXPECT_EQ(entries.first().outcome, Outcome{Outcome::Failed{u"It broke."_s}});
        }
    }
}

TEST_F(JobResultApplyTest, AnOpenAppWaitsForItsQuitWithoutAFailure)
{
    list({makeRecord(u"still.open"_s, u"2.0"_s)});

    EXPECT_EQ(apply->applyJobResult(result(u"still.open"_s, JobResult::Failed{u"Quit it."_s}, u"app_open"_s)), 0);

    EXPECT_FALSE(hasJob(u"still.open"_s));
    EXPECT_TRUE(model->installOnQuitIDs().contains(u"still.open"_s));
    EXPECT_EQ(model->completionNotice(), u"still.open App is still open. It updates as soon as you quit it."_s);
    EXPECT_TRUE(model->completionIcons().isEmpty());
    EXPECT_FALSE(model->failed().hasEntry(u"still.open"_s));
    EXPECT_TRUE(history->entries().isEmpty());
    EXPECT_EQ(model->lastError(), std::nullopt);
}

TEST_F(JobResultApplyTest, AMismatchedCaskIsRememberedWithTheFailure)
{
    list({makeRecord(u"org.cask"_s, u"3.1"_s, UpdateSource::homebrew)});
    JobResult failure = result(u"org.cask"_s, JobResult::Failed{u"Wrong app."_s}, u"failed_checks"_s, u"other_app"_s);
    failure.mismatchedCask = JobResult::CaskMismatch{u"some-cask"_s, u"3.1"_s};

    apply->applyJobResult(failure);

    EXPECT_TRUE(model->caskMismatches().contains(u"org.cask"_s, u"some-cask"_s, u"3.1"_s));
    EXPECT_EQ(CaskMismatches::load(defaults), model->caskMismatches());
    EXPECT_EQ(model->failed().entries.value(u"org.cask"_s).held, true);
}

TEST_F(JobResultApplyTest, AMissingAppLeavesTheList)
{
    AppRecord gone = makeRecord(u"gone.app"_s, u"2.0"_s);
    const AppRecord other = makeRecord(u"other.app"_s, u"2.0"_s);
    list({gone, other});
    model->setRecords({gone, other, gone});
    model->setUpdatedIDs({u"gone.app"_s, u"other.app"_s});
    model->editFailed([](FailedReleases &failed) { failed.entries.insert(u"gone.app"_s, {}); });

    EXPECT_EQ(apply->applyJobResult(result(u"gone.app"_s, JobResult::Missing{})), 0);

    ASSERT_EQ(model->records().size(), 1);
    EXPECT_EQ(model->records().first().id(), u"other.app"_s);
    EXPECT_FALSE(model->recordsByID().contains(u"gone.app"_s));
    EXPECT_EQ(model->updatedIDs(), IdSet{u"other.app"_s});
    EXPECT_FALSE(model->failed().hasEntry(u"gone.app"_s));
    EXPECT_EQ(model->jobs().size(), 1);
    EXPECT_EQ(model->lastError(), u"gone.app App is no longer installed, so it was removed from the update list."_s);
    EXPECT_TRUE(history->entries().isEmpty());
}

TEST_F(JobResultApplyTest, ACancelledJobLeavesUnlessThePauseStoppedIt)
{
    struct Case {
        const char *name;
        bool byUser;
        bool paused;
        bool keepsRow;
        bool keepsTrigger;
    };
    const Case cases[] = {
        {"by the user while paused", true, true, false, false},
        {"by the run", false, false, false, true},
        {"by the pause", false, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list({makeRecord(u"cancelled.app"_s, u"2.0"_s)});
        model->setTriggers({{u"cancelled.app"_s, HistoryEntry::Trigger::automatic}});
        model->setCancelledByUser(c.byUser ? IdSet{u"cancelled.app"_s} : IdSet{});
        model->setInstallsPaused(c.paused);

        EXPECT_EQ(apply->applyJobResult(result(u"cancelled.app"_s, JobResult::Cancelled{})), 0);

        EXPECT_TRUE(model->cancelledByUser().isEmpty());
        EXPECT_EQ(model->triggers().contains(u"cancelled.app"_s), c.keepsTrigger);
        ASSERT_EQ(model->jobs().size(), c.keepsRow ? 1 : 0);
        if (c.keepsRow) {
            EXPECT_EQ(model->jobs().first().state, LoaderCellState::queued);
            EXPECT_EQ(model->jobs().first().receivedBytes, 0);
            EXPECT_EQ(model->jobs().first().totalBytes, 500);
        }
        EXPECT_TRUE(history->entries().isEmpty());
    }
}

TEST_F(JobResultApplyTest, AnUpdateFinishesTheRowAndReplacesTheRecord)
{
    AppRecord before = makeRecord(u"org.updated"_s, u"2.0"_s);
    before.update->buildVersion = u"200"_s;
    before.checkFailed = true;
    before.needsRosetta = true;
    const AppRecord other = makeRecord(u"org.other"_s, u"5.0"_s);
    list({other, before});
    model->setTriggers({{u"org.updated"_s, HistoryEntry::Trigger::security}});
    InstalledApp app = landed(before, u"2.0"_s);
    app.buildVersion = u"200"_s;
    UpdateVerification verification;
    verification.signatureValid = true;
    verification.sameBundleID = true;

    EXPECT_EQ(apply->applyJobResult(result(u"org.updated"_s, JobResult::Updated{app, verification})), 1);

    ASSERT_EQ(model->jobs().size(), 2);
    EXPECT_EQ(model->jobs().at(1).state, LoaderCellState::installed);
    EXPECT_EQ(model->jobs().at(1).receivedBytes, 500);
    EXPECT_EQ(model->jobs().at(0).state, LoaderCellState::installing);
    AppRecord fresh;
    fresh.app = app;
    EXPECT_EQ(model->records().at(1).app.shortVersion, u"2.0"_s);
    EXPECT_FALSE(model->records().at(1).update || model->records().at(1).checkFailed
                 || model->records().at(1).needsRosetta);
    EXPECT_EQ(model->recordsByID().value(u"org.updated"_s).app.buildVersion, u"200"_s);
    EXPECT_TRUE(model->updatedIDs().contains(u"org.updated"_s));
    EXPECT_EQ(model->updatedKeys().value(u"org.updated"_s), u"2.0|200"_s);
    EXPECT_EQ(model->installedPathsInBatch(), QuillmossModel::UrlList{app.path});
    EXPECT_TRUE(model->unverifiedInBatch().isEmpty());
    EXPECT_FALSE(model->triggers().contains(u"org.updated"_s));

    const QList<HistoryEntry> entries = entriesFor(u"org.updated"_s);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().kind, HistoryEntry::Kind::app);
    EXPECT_EQ(entries.first().name, u"org.updated"_s);
    EXPECT_EQ(entries.first().from, u"1.0"_s);
    EXPECT_EQ(entries.first().to, u"2.0 (200)"_s);
    EXPECT_EQ(entries.first().source, u"Sparkle"_s);
    EXPECT_EQ(entries.first().trigger, HistoryEntry::Trigger::security);
    EXPECT_EQ(entries.first().outcome, Outcome{Outcome::Updated{}});
    EXPECT_EQ(entries.first().appPath, before.app.path);
    EXPECT_EQ(entries.first().verification, verification);
    EXPECT_EQ(entries.first().note, std::nullopt);

    // The last scan on disk already shows the new version.
    scanCache.flush();
    const std::optional<ScanCache::Payload> saved = scanCache.load();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->records.size(), 2);
    EXPECT_EQ(saved->records.at(1).app.shortVersion, u"2.0"_s);
    EXPECT_FALSE(saved->records.at(1).update);
}

TEST_F(JobResultApplyTest, OnlyUpdatesThatFailedACheckAreNamedUnverified)
{
    struct Case {
        const char *name;
        std::optional<UpdateVerification> verification;
        bool unverified;
    };
    UpdateVerification passed;
    passed.signatureValid = true;
    passed.sameBundleID = true;
    passed.sameDeveloper = true;
    passed.gatekeeperAccepted = true;
    UpdateVerification unknownChecks = passed;
    unknownChecks.sameDeveloper.reset();
    unknownChecks.gatekeeperAccepted.reset();
    UpdateVerification otherDeveloper = passed;
    otherDeveloper.sameDeveloper = false;
    UpdateVerification refusedByGatekeeper = passed;
    refusedByGatekeeper.gatekeeperAccepted = false;
    UpdateVerification badSignature = passed;
    badSignature.signatureValid = false;
    UpdateVerification otherBundle = passed;
    otherBundle.sameBundleID = false;
    const Case cases[] = {
        {"all passed", passed, false},
        {"checks that could not be made", unknownChecks, false},
        {"no verification", std::nullopt, false},
        {"another developer", otherDeveloper, true},
        {"refused by Gatekeeper", refusedByGatekeeper, true},
        {"bad signature", badSignature, true},
        {"another bundle id", otherBundle, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->setUnverifiedInBatch({});
        const AppRecord record = makeRecord(u"checked.app"_s, u"2.0"_s);
        list({record});

        apply->applyJobResult(result(u"checked.app"_s, JobResult::Updated{landed(record, u"2.0"_s), c.verification}));

        EXPECT_EQ(model->unverifiedInBatch(), c.unverified ? QStringList{u"checked.app App"_s} : QStringList{});
    }
}

TEST_F(JobResultApplyTest, TheReturnsOfARunAddUpToItsUpdates)
{
    QList<AppRecord> records;
    for (const char *id : {"a", "b", "c", "d", "e", "f"})
        records.append(makeRecord(QString::fromLatin1(id), u"2.0"_s));
    list(records);
    model->setCancelledByUser({u"d"_s});

    int updated = 0;
    updated += apply->applyJobResult(result(u"a"_s, JobResult::Updated{landed(records[0], u"2.0"_s), {}}));
    updated += apply->applyJobResult(result(u"b"_s, JobResult::Failed{u"No."_s}, u"download"_s));
    updated += apply->applyJobResult(result(u"c"_s, JobResult::UpdatedItself{landed(records[2], u"2.0"_s), {}}));
    updated += apply->applyJobResult(result(u"d"_s, JobResult::Cancelled{}));
    updated += apply->applyJobResult(result(u"e"_s, JobResult::AlreadyCurrent{landed(records[4], u"2.0"_s)}));
    updated += apply->applyJobResult(result(u"f"_s, JobResult::NeedsPermission{}));

    EXPECT_EQ(updated, 2);
    EXPECT_EQ(model->updatedIDs(), (IdSet{u"a"_s, u"c"_s}));
}

TEST_F(JobResultApplyTest, ASeparateAppReleaseBecomesAManualUpdate)
{
    AppRecord record = makeRecord(u"org.major"_s, u"5.0"_s);
    record.update->releaseNotesURL = QUrl(u"https://example.com/notes"_s);
    AppRecord keyless = makeRecord(u"org.keyless"_s);
    list({record, keyless});
    model->editFailed([](FailedReleases &failed) { failed.entries.insert(u"org.major"_s, {}); });
    const QUrl link(u"https://example.com/major"_s);

    EXPECT_EQ(apply->applyJobResult(result(u"org.major"_s, JobResult::SeparateApp{link})), 0);

    EXPECT_EQ(model->separateApps().entries.value(u"org.major"_s), (SeparateAppReleases::Entry{u"5.0|"_s, link}));
    EXPECT_EQ(SeparateAppReleases::load(defaults), model->separateApps());
    const AppRecord manual = model->recordsByID().value(u"org.major"_s);
    ASSERT_TRUE(manual.update);
    EXPECT_EQ(manual.update->manualReason, ManualReason::newMajorApp);
    EXPECT_EQ(model->records().first().update->manualReason, ManualReason::newMajorApp);
    EXPECT_FALSE(model->failed().hasEntry(u"org.major"_s));
    EXPECT_FALSE(hasJob(u"org.major"_s));
    EXPECT_EQ(model->completionNotice(),
              u"org.major App 5.0 comes as a separate app, so Quillmoss didn’t install it. Download it yourself."_s);

    // Without an offered release there is nothing to remember or to tell.
    model->dismissCompletionNotice();
    apply->applyJobResult(result(u"org.keyless"_s, JobResult::SeparateApp{link}));
    EXPECT_FALSE(model->separateApps().entries.contains(u"org.keyless"_s));
    EXPECT_EQ(model->completionNotice(), std::nullopt);
    EXPECT_FALSE(hasJob(u"org.keyless"_s));
}

TEST_F(JobResultApplyTest, ASameBuildReleaseIsHidden)
{
    AppRecord record = makeRecord(u"org.samebuild"_s, u"2.0"_s, UpdateSource::homebrew);
    record.app.buildVersion = u"77"_s;
    record.update->buildVersion = u"77"_s;
    list({record});
    const InstalledApp app = landed(record, u"1.0"_s);

    EXPECT_EQ(apply->applyJobResult(result(u"org.samebuild"_s, JobResult::SameAsInstalled{app})), 0);

    EXPECT_EQ(model->sameBuildReleases().entries.value(u"org.samebuild"_s),
              (SameBuildReleases::Entry{u"2.0|77"_s, u"1.0"_s, u"77"_s}));
    EXPECT_FALSE(model->recordsByID().value(u"org.samebuild"_s).update);
    EXPECT_FALSE(model->records().first().update);
    EXPECT_EQ(model->completionNotice(),
              u"org.samebuild App is already up to date. Homebrew lists this release as 2.0."_s);
    EXPECT_TRUE(history->entries().isEmpty());
}

TEST_F(JobResultApplyTest, AnAppAlreadyCurrentTakesTheVersionOnDisk)
{
    AppRecord record = makeRecord(u"org.current"_s, u"2.0"_s);
    record.checkFailed = true;
    record.unsignedDownload = true;
    record.managedNewerVersion = u"2.1"_s;
    record.needsRosetta = true;
    record.matchedByReceipt = true;
    list({record});
    model->setTriggers({{u"org.current"_s, HistoryEntry::Trigger::automatic}});
    InstalledApp onDisk = landed(record, u"2.0"_s);
    onDisk.buildVersion = u"9"_s;
    onDisk.name = u"Renamed"_s;

    EXPECT_EQ(apply->applyJobResult(result(u"org.current"_s, JobResult::AlreadyCurrent{onDisk})), 0);

    const AppRecord current = model->recordsByID().value(u"org.current"_s);
    EXPECT_EQ(current.app.shortVersion, u"2.0"_s);
    EXPECT_EQ(current.app.buildVersion, u"9"_s);
    EXPECT_EQ(current.app.name, u"org.current"_s);
    EXPECT_FALSE(current.update || current.checkFailed || current.unsignedDownload || current.managedNewerVersion);
    EXPECT_EQ(current.needsRosetta, true);
    EXPECT_EQ(current.matchedByReceipt, true);
    EXPECT_EQ(model->records().first().app.buildVersion, u"9"_s);
    EXPECT_FALSE(model->triggers().contains(u"org.current"_s));
    EXPECT_FALSE(hasJob(u"org.current"_s));
    EXPECT_TRUE(history->entries().isEmpty());
}

TEST_F(JobResultApplyTest, AMissingPermissionAsksForItsRecovery)
{
    list({makeRecord(u"org.guarded"_s, u"2.0"_s)});
    model->setLastError(u"Earlier trouble."_s);

    EXPECT_EQ(apply->applyJobResult(result(u"org.guarded"_s, JobResult::NeedsPermission{})), 0);

    FailedReleases::Entry expected;
    expected.key = u"2.0|"_s;
    expected.at = Timestamp::fromDateTime(clock.now());
    EXPECT_EQ(model->failed().entries.value(u"org.guarded"_s), expected);
    EXPECT_EQ(permissionRequests, 1);
    EXPECT_EQ(model->lastError(), std::nullopt);
    EXPECT_FALSE(hasJob(u"org.guarded"_s));
}

TEST_F(JobResultApplyTest, ADeferralIsReportedOnceForItsVersion)
{
    model->setShareUpdateResults(true);
    AppRecord record = makeRecord(u"org.setapp"_s, u"2.0"_s);
    record.managedNewerVersion = u"2.0"_s;
    list({record});
    model->editFailed([](FailedReleases &failed) { failed.entries.insert(u"org.setapp"_s, {}); });

    apply->applyJobResult(result(u"org.setapp"_s, JobResult::Deferred{UpdatePolicy::DeferReason::setapp}));
    list({record});
    apply->applyJobResult(result(u"org.setapp"_s, JobResult::Deferred{UpdatePolicy::DeferReason::setapp}));

    EXPECT_EQ(deferrals, (std::vector<std::pair<QString, QString>>{{u"org.setapp"_s, u"Setapp"_s}}));
    EXPECT_FALSE(model->failed().hasEntry(u"org.setapp"_s));
    EXPECT_FALSE(hasJob(u"org.setapp"_s));
    EXPECT_TRUE(history->entries().isEmpty());
}

} // namespace
} // namespace quillmoss::test
