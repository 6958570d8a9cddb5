#include "support/ModelFixture.h"

#include <QSignalSpy>
#include <QUuid>

namespace quillmoss::test {
namespace {

class ModelStatuses : public ModelFixture
{
protected:
    HistoryEntry appEntry(const QString &id, HistoryEntry::Outcome outcome,
                          HistoryEntry::Kind kind = HistoryEntry::Kind::app)
    {
        HistoryEntry entry;
        entry.id = QUuid::createUuid();
        entry.date = Timestamp::fromDateTime(clock.now());
        entry.kind = kind;
        entry.itemID = id;
        entry.outcome = std::move(outcome);
        return entry;
    }

    static FailedReleases failureOf(const QStringList &ids)
    {
        FailedReleases memory;
        for (const QString &id : ids)
            memory.entries.insert(id, FailedReleases::Entry{});
        return memory;
    }

    static QStringList idsOf(const QuillmossModel::Records &records)
    {
        QStringList ids;
        for (const AppRecord &record : records)
            ids.append(record.id());
        return ids;
    }
};

UpdateJob job(const char *id, LoaderCellState state, qint64 received = 0, qint64 total = 0)
{
    return UpdateJob{QString::fromLatin1(id), QString::fromLatin1(id), total, received, state};
}

TEST_F(ModelStatuses, QueueProgressCountsFinishedJobsAndOnlyTheFirstJobInProgress)
{
    using S = LoaderCellState;
    const auto model = makeModel();
    const struct {
        const char *name;
        QuillmossModel::Jobs jobs;
        double progress;
    } cases[] = {
        {"no jobs", {}, 0},
        {"one of four done, one half down",
         {job("a", S::installed), job("b", S::downloading, 50, 100), job("c", S::queued), job("d", S::queued)},
         0.3625},
        {"installing alone", {job("a", S::installing)}, 0.9},
        {"all installed", {job("a", S::installed), job("b", S::installed)}, 1},
        {"download of unknown size", {job("a", S::downloading, 500, 0), job("b", S::queued)}, 0},
        {"more received than announced", {job("a", S::downloading, 150, 100)}, 0.9},
        {"a second running job adds nothing", {job("a", S::downloading, 50, 100), job("b", S::installing)}, 0.225},
    };
    for (const auto &c : cases) {
        model->setJobs(c.jobs);
        EXPECT_DOUBLE_EQ(model->queueProgress(), c.progress) << c.name;
        EXPECT_DOUBLE_EQ(model->property("queueProgress").toDouble(), c.progress) << c.name;
    }
}

TEST_F(ModelStatuses, AppStatusPutsEveryRecordInOneSection)
{
    using Status = QuillmossModel::AppStatus;
    const auto model = makeModel();
    model->setIgnoredIDs({QStringLiteral("ignored")});
    model->setUpdatedIDs({QStringLiteral("updated")});
    model->setSkippedVersions({{QStringLiteral("skipped"), QStringLiteral("2.0")}});

    AppRecord setapp = makeRecord(QStringLiteral("setapp"), QStringLiteral("2.0"));
    setapp.app.updatedBy = QStringLiteral("Setapp");
    setapp.app.source = UpdateSource::unknown;
    AppRecord updatedItself = makeRecord(QStringLiteral("updated"), QStringLiteral("2.0"), UpdateSource::selfUpdating);
    AppRecord skipped = makeRecord(QStringLiteral("skipped"), QStringLiteral("2.0"));
    skipped.app.source = UpdateSource::unknown;
    const struct {
        AppRecord record;
        Status status;
    } cases[] = {
        {makeRecord(QStringLiteral("ignored"), QStringLiteral("2.0")), Status::ignored},
        {makeRecord(QStringLiteral("behind"), QStringLiteral("2.0")), Status::behind},
        {skipped, Status::upToDate},
        {setapp, Status::upToDate},
        {updatedItself, Status::updatesItself},
        {makeRecord(QStringLiteral("plain"), std::nullopt, UpdateSource::unknown), Status::notTracked},
        {makeRecord(QStringLiteral("current")), Status::upToDate},
    };
    for (const auto &c : cases)
        EXPECT_EQ(model->appStatus(c.record), c.status) << c.record.id().toStdString();
    EXPECT_EQ(rawValue(Status::notTracked), QStringLiteral("not tracked"));
    EXPECT_EQ(rawValue(Status::updatesItself), QStringLiteral("updates itself"));
}

TEST_F(ModelStatuses, SectionsComeInPageOrderSortedByNameWithoutEmptyOnes)
{
    using Status = QuillmossModel::AppStatus;
    const auto model = makeModel();
    model->setIgnoredIDs({QStringLiteral("i")});
    model->setRecords({
        makeRecord(QStringLiteral("u2"), std::nullopt, UpdateSource::sparkle, QStringLiteral("zeta")),
        makeRecord(QStringLiteral("i"), std::nullopt, UpdateSource::sparkle, QStringLiteral("Ignored")),
        makeRecord(QStringLiteral("b2"), QStringLiteral("2.0"), UpdateSource::sparkle, QStringLiteral("beta")),
        makeRecord(QStringLiteral("u1"), std::nullopt, UpdateSource::sparkle, QStringLiteral("Alpha")),
        makeRecord(QStringLiteral("b1"), QStringLiteral("2.0"), UpdateSource::sparkle, QStringLiteral("Beta")),
    });
    const QuillmossModel::StatusSections sections = model->statusSections();
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].status, Status::behind);
    // Letter case does not order; equal names keep the records' order.
    EXPECT_EQ(idsOf(sections[0].records), (QStringList{QStringLiteral("b2"), QStringLiteral("b1")}));
    EXPECT_EQ(sections[1].status, Status::upToDate);
    EXPECT_EQ(idsOf(sections[1].records), (QStringList{QStringLiteral("u1"), QStringLiteral("u2")}));
    EXPECT_EQ(sections[2].status, Status::ignored);
}

TEST_F(ModelStatuses, BoundAnswersSignalWhenAnInputTheyReadSignals)
{
    const auto model = makeModel();
    QSignalSpy pending(model.get(), &QuillmossModel::pendingUpdatesChanged);
    QSignalSpy sections(model.get(), &QuillmossModel::statusSectionsChanged);
    QSignalSpy progress(model.get(), &QuillmossModel::queueProgressChanged);
    QSignalSpy busy(model.get(), &QuillmossModel::isBusyChanged);

    model->setRecords({makeRecord(QStringLiteral("a"), QStringLiteral("2.0"))});
    model->setUpdatedIDs({QStringLiteral("a")});
    model->setIgnoredIDs({QStringLiteral("b")});
    model->skipVersion(makeRecord(QStringLiteral("c"), QStringLiteral("2.0")));
    EXPECT_EQ(pending.size(), 4);
    EXPECT_EQ(sections.size(), 4);
    EXPECT_EQ(progress.size(), 0);
    EXPECT_TRUE(model->property("pendingUpdates").value<QuillmossModel::Records>().isEmpty());

    EXPECT_EQ(busy.size(), 0);

    model->setJobs({job("a", LoaderCellState::installing)});
    EXPECT_EQ(progress.size(), 1);
    EXPECT_EQ(busy.size(), 1);
    EXPECT_TRUE(model->property("isBusy").toBool());
    EXPECT_EQ(pending.size(), 4);
    model->setJobs({job("a", LoaderCellState::installed)});
    EXPECT_FALSE(model->property("isBusy").toBool());
}

TEST_F(ModelStatuses, RowStatusPrefersUpdatedThenFailedThenTheFirstJob)
{
    using Row = QuillmossModel::RowStatus;
    const auto model = makeModel();
    model->setUpdatedIDs({QStringLiteral("both")});
    model->setFailed(failureOf({QStringLiteral("both"), QStringLiteral("failed")}));
    model->setJobs({job("failed", LoaderCellState::downloading), job("queued", LoaderCellState::queued),
                    job("down", LoaderCellState::downloading), job("inst", LoaderCellState::installing),
                    job("done", LoaderCellState::installed), job("queued", LoaderCellState::installing)});
    const struct {
        const char *id;
        Row row;
    } cases[] = {
        {"both", Row::updated},    {"failed", Row::failed}, {"queued", Row::queued}, {"down", Row::downloading},
        {"inst", Row::installing}, {"done", Row::updated},  {"none", Row::idle},
    };
    for (const auto &c : cases)
        EXPECT_EQ(model->rowStatus(QString::fromLatin1(c.id)), c.row) << c.id;
}

TEST_F(ModelStatuses, FailureMessageComesOnlyFromTheNewestEntryOfAFailedApp)
{
    const auto model = makeModel();
    const QString failedAgain = QStringLiteral("again");
    const QString recovered = QStringLiteral("recovered");
    const QString forgotten = QStringLiteral("forgotten");
    model->setFailed(failureOf({failedAgain, recovered}));
    // Newest first.
    history->setEntries({
        appEntry(failedAgain, {HistoryEntry::Outcome::Failed{QStringLiteral("tool text")}}, HistoryEntry::Kind::tool),
        appEntry(recovered, {HistoryEntry::Outcome::Updated{}}),
        appEntry(failedAgain, {HistoryEntry::Outcome::Failed{QStringLiteral("Disk full.")}}),
        appEntry(recovered, {HistoryEntry::Outcome::Failed{QStringLiteral("Old failure.")}}),
        appEntry(forgotten, {HistoryEntry::Outcome::Failed{QStringLiteral("Not remembered.")}}),
    });
    EXPECT_EQ(model->lastFailureMessage(failedAgain), QStringLiteral("Disk full."));
    EXPECT_EQ(model->lastFailureMessage(recovered), std::nullopt);
    EXPECT_EQ(model->lastFailureMessage(forgotten), std::nullopt);
    model->setFailed(failureOf({QStringLiteral("no history")}));
    EXPECT_EQ(model->lastFailureMessage(QStringLiteral("no history")), std::nullopt);
}

TEST_F(ModelStatuses, SecurityUpdateFirstAndTheRestWithoutAnyCopyOfIt)
{
    const auto model = makeModel();
    auto security = [](const QString &id) {
        AppRecord r = makeRecord(id, QStringLiteral("2.0"));
        r.update->isSecurityFix = true;
        return r;
    };
    AppRecord copy = security(QStringLiteral("s"));
    copy.app.path = QUrl::fromLocalFile(QStringLiteral("/Applications/Copy/s.app"));
    model->setRecords({makeRecord(QStringLiteral("a"), QStringLiteral("2.0")), security(QStringLiteral("s")),
                       makeRecord(QStringLiteral("b"), QStringLiteral("2.0")), copy, security(QStringLiteral("t"))});
    ASSERT_TRUE(model->firstSecurityUpdate());
    EXPECT_EQ(model->firstSecurityUpdate()->id(), QStringLiteral("s"));
    EXPECT_EQ(idsOf(model->otherPendingUpdates()),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("t")}));

    model->setRecords({makeRecord(QStringLiteral("a"), QStringLiteral("2.0"))});
    EXPECT_FALSE(model->firstSecurityUpdate());
    EXPECT_EQ(idsOf(model->otherPendingUpdates()), QStringList{QStringLiteral("a")});
}

TEST_F(ModelStatuses, FilteredListsForThePagesAndSettings)
{
    const auto model = makeModel();
    AppRecord failedCheck =
        makeRecord(QStringLiteral("checkFailed"), std::nullopt, UpdateSource::sparkle, QStringLiteral("App 10"));
    failedCheck.checkFailed = true;
    AppRecord ignoredCheck = makeRecord(QStringLiteral("ignoredCheck"));
    ignoredCheck.checkFailed = true;
    AppRecord manualUpdate = makeRecord(QStringLiteral("manualUpdate"), QStringLiteral("2.0"), UpdateSource::github,
                                        QStringLiteral("app 1"));
    manualUpdate.update->downloadURL.reset();
    const AppRecord skipped =
        makeRecord(QStringLiteral("skipped"), QStringLiteral("2.0"), UpdateSource::homebrew, QStringLiteral("Zed"));
    model->setRecords({
        failedCheck,
        ignoredCheck,
        manualUpdate,
        skipped,
        makeRecord(QStringLiteral("manual"), QStringLiteral("2.0"), UpdateSource::sparkle, QStringLiteral("App 9")),
        makeRecord(QStringLiteral("itself"), std::nullopt, UpdateSource::selfUpdating),
        makeRecord(QStringLiteral("brew"), std::nullopt, UpdateSource::homebrew, QStringLiteral("app 2")),
        makeRecord(QStringLiteral("skippedToo"), QStringLiteral("3.0"), UpdateSource::tauriFeed,
                   QStringLiteral("alpha")),
    });
    model->setIgnoredIDs({QStringLiteral("ignoredCheck")});
    model->setManualOnlyIDs({QStringLiteral("manual"), QStringLiteral("checkFailed"), QStringLiteral("brew")});
    model->setSkippedVersions({{QStringLiteral("skipped"), QStringLiteral("2.0|")},
                               {QStringLiteral("skippedToo"), QStringLiteral("3.0")},
                               {QStringLiteral("manual"), QStringLiteral("1.5")}});
    model->setAutonomy(AutonomyLevel::securityOnly);

    EXPECT_EQ(model->checkFailedIDs(), QStringList{QStringLiteral("checkFailed")});
    EXPECT_EQ(idsOf(model->skippedRecords()), (QStringList{QStringLiteral("skippedToo"), QStringLiteral("skipped")}));
    // Runs of digits order by their value.
    EXPECT_EQ(idsOf(model->manualOnlyRecords()),
              (QStringList{QStringLiteral("brew"), QStringLiteral("manual"), QStringLiteral("checkFailed")}));
    EXPECT_EQ(idsOf(model->automaticRecords()), (QStringList{QStringLiteral("skippedToo"), QStringLiteral("skipped")}));

    model->setAutonomy(AutonomyLevel::nothing);
    EXPECT_TRUE(model->automaticRecords().isEmpty());
}

TEST_F(ModelStatuses, RevealScrollsToTheFirstMatchingAppByDisplayName)
{
    const auto model = makeModel();
    model->setIgnoredIDs({QStringLiteral("b")});
    model->setRecords({
        makeRecord(QStringLiteral("c"), QStringLiteral("2.0"), UpdateSource::sparkle, QStringLiteral("charlie")),
        makeRecord(QStringLiteral("b"), std::nullopt, UpdateSource::sparkle, QStringLiteral("Bravo")),
        makeRecord(QStringLiteral("b2"), std::nullopt, UpdateSource::sparkle, QStringLiteral("bravo")),
    });
    model->reveal({QStringLiteral("c"), QStringLiteral("b2"), QStringLiteral("b")});
    EXPECT_EQ(model->pendingPage(), SheetTab::Apps);
    EXPECT_EQ(model->revealedIDs(), (IdSet{QStringLiteral("b"), QStringLiteral("b2"), QStringLiteral("c")}));
    // "Bravo" and "bravo" tie; the earlier record wins.
    EXPECT_EQ(model->revealScrollID(), QStringLiteral("a:ignored:b"));

    model->setPendingPage(std::nullopt);
    model->reveal({QStringLiteral("nowhere"), QStringLiteral("gone")});
    EXPECT_EQ(model->pendingPage(), SheetTab::Apps);
    EXPECT_EQ(model->revealedIDs(), (IdSet{QStringLiteral("nowhere"), QStringLiteral("gone")}));
    EXPECT_EQ(model->revealScrollID(), std::nullopt);
}

} // namespace
} // namespace quillmoss::test
