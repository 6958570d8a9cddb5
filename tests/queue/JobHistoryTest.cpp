#include "queue/JobResultApplyFixture.h"

#include <QLocale>

#include <optional>

namespace quillmoss::test {
namespace {

using namespace Qt::StringLiterals;
using Outcome = HistoryEntry::Outcome;

TEST_F(JobResultApplyTest, AnAppThatUpdatedItselfIsRecordedAsItsOwnUpdater)
{
    const AppRecord record = makeRecord(u"self.updater"_s, u"4.0"_s, UpdateSource::homebrew);
    list({record});

    EXPECT_EQ(apply->applyJobResult(
                  result(u"self.updater"_s, JobResult::UpdatedItself{landed(record, u"4.0"_s), std::nullopt})),
              1);

    ASSERT_EQ(entriesFor(u"self.updater"_s).size(), 1);
    EXPECT_EQ(entriesFor(u"self.updater"_s).first().source, u"Its own updater"_s);
    EXPECT_EQ(model->jobs().first().state, LoaderCellState::installed);
}

TEST_F(JobResultApplyTest, TheSameFailureOfTheSameReleaseIsReportedOnce)
{
    model->setShareUpdateResults(true);
    list({makeRecord(u"org.flaky"_s, u"2.0"_s)});
    const JobResult failure =
        result(u"org.flaky"_s, JobResult::Failed{u"It broke."_s}, u"other_owner"_s, u"permission"_s);

    apply->applyJobResult(failure);
    list({makeRecord(u"org.flaky"_s, u"2.0"_s)});
    apply->applyJobResult(failure);

    EXPECT_EQ(entriesFor(u"org.flaky"_s).size(), 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().entry, history->entries().last());
    EXPECT_EQ(reports.front().reason, u"other_owner"_s);
    EXPECT_EQ(reports.front().detail, u"permission"_s);
    EXPECT_EQ(ReportedFailures::load(defaults), model->reportedFailures);

    // Another finer reason is another failure; an update is always reported.
    list({makeRecord(u"org.flaky"_s, u"2.0"_s)});
    apply->applyJobResult(result(u"org.flaky"_s, JobResult::Failed{u"It broke."_s}, u"other_owner"_s));
    const AppRecord record = makeRecord(u"org.flaky"_s, u"2.0"_s);
    list({record});
    apply->applyJobResult(result(u"org.flaky"_s, JobResult::Updated{landed(record, u"2.0"_s), {}}));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1].detail, std::nullopt);
    EXPECT_EQ(reports[2].entry.outcome, Outcome{Outcome::Updated{}});
    EXPECT_EQ(reports[2].reason, std::nullopt);
}

TEST_F(JobResultApplyTest, NothingIsReportedWhileSharingIsOff)
{
    model->setShareUpdateResults(false);
    const AppRecord record = makeRecord(u"org.private"_s, u"2.0"_s);
    list({record});
    apply->applyJobResult(result(u"org.private"_s, JobResult::Updated{landed(record, u"2.0"_s), {}}));
    list({record});
    apply->applyJobResult(result(u"org.private"_s, JobResult::Failed{u"No."_s}, u"download"_s));

    EXPECT_EQ(entriesFor(u"org.private"_s).size(), 2);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(model->reportedFailures.entries.isEmpty());
}

TEST_F(JobResultApplyTest, TheHistoryNoteTellsWhatWasNotKept)
{
    const QString spaceNote = u"Previous version not kept: not enough free space for a copy."_s;
    const QString dataNote = u"Data not backed up: the app was open again."_s;
    struct Case {
        const char *name;
        bool updated;
        bool keepPrevious;
        bool skipped;
        bool snapshotProblem;
        std::optional<QString> note;
    };
    const Case cases[] = {
        {"update with both", true, true, true, true, spaceNote + u' ' + dataNote},
        {"update, data only", true, true, false, true, dataNote},
        {"update, space only", true, true, true, false, spaceNote},
        {"keeping previous versions is off", true, false, true, false, std::nullopt},
        {"a failure", false, true, true, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->setKeepPreviousVersion(c.keepPrevious);
        const AppRecord record = makeRecord(u"org.noted"_s, u"2.0"_s);
        list({record});
        if (c.skipped)
            space.setBackupSkip(u"org.noted"_s, UpdateSpace::BackupSkip::lowSpace());
        if (c.snapshotProblem)
            DataBackup::noteBeforeUpdateOutcome(DataBackup::Outcome::appOpen(), u"org.noted"_s);
        const JobResult::Outcome outcome = c.updated
                                               ? JobResult::Outcome{JobResult::Updated{landed(record, u"2.0"_s), {}}}
                                               : JobResult::Outcome{JobResult::Failed{u"No."_s}};

        apply->applyJobResult(result(u"org.noted"_s, outcome, c.updated ? std::nullopt : std::optional(u"download"_s)));

        ASSERT_FALSE(entriesFor(u"org.noted"_s).isEmpty());
        EXPECT_EQ(entriesFor(u"org.noted"_s).first().note, c.note);
        // Taken whatever the outcome, so a later update never shows a stale note.
        EXPECT_FALSE(space.takeBackupSkip(u"org.noted"_s));
        EXPECT_FALSE(DataBackup::takeBeforeUpdateOutcome(u"org.noted"_s));
    }
}

TEST_F(JobResultApplyTest, WithoutARecordThePendingNotesStay)
{
    list({});
    space.setBackupSkip(u"org.unlisted"_s, UpdateSpace::BackupSkip::lowSpace());
    DataBackup::noteBeforeUpdateOutcome(DataBackup::Outcome::lowSpace(), u"org.unlisted"_s);

    apply->recordJobHistory(u"org.unlisted"_s, Outcome{Outcome::Updated{}}, std::nullopt, std::nullopt, std::nullopt,
                            std::nullopt, std::nullopt);

    EXPECT_TRUE(history->entries().isEmpty());
    EXPECT_EQ(space.takeBackupSkip(u"org.unlisted"_s), UpdateSpace::BackupSkip::lowSpace());
    EXPECT_EQ(DataBackup::takeBeforeUpdateOutcome(u"org.unlisted"_s), DataBackup::Outcome::lowSpace());
}

TEST_F(JobResultApplyTest, AFailureNamesTheOfferedVersionAndItsSource)
{
    AppRecord record = makeRecord(u"org.brewed"_s, u"3.0"_s, UpdateSource::homebrew);
    record.app.source = UpdateSource::sparkle;
    AppRecord nothingOffered = makeRecord(u"org.store"_s);
    nothingOffered.app.source = UpdateSource::macAppStore;
    list({record, nothingOffered});

    apply->recordJobHistory(u"org.brewed"_s, Outcome{Outcome::Failed{u"No."_s}}, std::nullopt, std::nullopt,
                            std::nullopt, std::nullopt, std::nullopt);
    apply->recordJobHistory(u"org.store"_s, Outcome{Outcome::Failed{u"No."_s}}, std::nullopt, std::nullopt,
                            std::nullopt, std::nullopt, std::nullopt);

    EXPECT_EQ(entriesFor(u"org.brewed"_s).first().to, u"3.0"_s);
    EXPECT_EQ(entriesFor(u"org.brewed"_s).first().source, u"Homebrew"_s);
    EXPECT_EQ(entriesFor(u"org.brewed"_s).first().trigger, HistoryEntry::Trigger::you);
    EXPECT_EQ(entriesFor(u"org.store"_s).first().to, u"1.0"_s);
    EXPECT_EQ(entriesFor(u"org.store"_s).first().source, u"App Store"_s);
}

TEST(UpdateDataNote, NamesTheSnapshotProblemOfAnUpdate)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const Outcome updated{Outcome::Updated{}};
    struct Case {
        DataBackup::Outcome snapshot;
        std::optional<QString> note;
    };
    const Case cases[] = {
        {DataBackup::Outcome::tooLarge(6'000'000'000), u"Data not backed up: 6 GB, over the 5 GB limit."_s},
        {DataBackup::Outcome::appOpen(), u"Data not backed up: the app was open again."_s},
        {DataBackup::Outcome::lowSpace(), u"Data not backed up: macOS had no spare space for it right now."_s},
        {DataBackup::Outcome::driveMissing(), u"Data not backed up: the backup drive isn’t connected."_s},
        {DataBackup::Outcome::failed(), u"Data not backed up: a file couldn’t be copied."_s},
        {DataBackup::Outcome::nothing(), std::nullopt},
        {DataBackup::Outcome::unchanged(Timestamp()), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.snapshot.value));
        EXPECT_EQ(JobResultApply::updateDataNote(c.snapshot, updated, english), c.note);
        EXPECT_EQ(JobResultApply::updateDataNote(c.snapshot, Outcome{Outcome::Failed{u"No."_s}}, english),
                  std::nullopt);
    }
}

} // namespace
} // namespace quillmoss::test
