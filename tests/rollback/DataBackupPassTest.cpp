/*
 * Tests which apps have their data backed up, when a scheduled pass takes them, and what holds
 * such work back. The tests hand app records to the model with listAndChoose, then assign a
 * schedule, which is what starts a pass, and wait with passEnds before reading results. Results
 * show in two places: the snapshots counted per app, and the last-run stamps under
 * "dataSnapshotLastRun" in the defaults. Time comes from the fixture's clock, so a stamp can be
 * compared with now exactly and an interval is made by arithmetic instead of waiting.
 */
#include "DataBackupFixture.h"

#include "backups/DataSnapshots.h"
#include "records/QueueRows.h"

#include <QSignalSpy>

namespace quillmoss::test {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

using Schedule = DataBackup::Schedule;

// Each mode of "back up every app" keeps its own list: the other list waits untouched.
TEST_F(DataBackupTest, EachModeOfBackingUpEveryAppKeepsItsOwnList)
{
    // With "every app" off, these calls edit the list of chosen apps: a and b go in, b comes out,
    // and {a} is left.
    center->setDataBackup(true, u"a"_s);
    center->setDataBackup(true, u"b"_s);
    center->setDataBackup(false, u"b"_s);
    EXPECT_EQ(model->dataBackupIDs(), (IdSet{u"a"_s}));

    // With it on, the same call works the other way round: false adds an exclusion and true takes
    // it away. c and d go in, d comes out, and the chosen list still holds its one entry.
    model->setDataBackupAll(true);
    center->setDataBackup(false, u"c"_s);
    center->setDataBackup(false, u"d"_s);
    center->setDataBackup(true, u"d"_s);
    EXPECT_EQ(model->dataBackupExcludedIDs(), (IdSet{u"c"_s}));
    EXPECT_EQ(defaults.arrayValue(u"dataBackupExcluded"_s)->size(), 1);
    EXPECT_EQ(defaults.arrayValue(u"dataBackupApps"_s)->size(), 1);
    // b counts as backed up here although it was taken off the chosen list, since only the
    // exclusions matter in this mode.
    EXPECT_TRUE(center->isDataBackedUp(u"b"_s));
    EXPECT_FALSE(center->isDataBackedUp(u"c"_s));

    // Back to the chosen list as it was left, so b is off again; the exclusion of c stays stored
    // for the next switch.
    model->setDataBackupAll(false);
    EXPECT_TRUE(center->isDataBackedUp(u"a"_s));
    EXPECT_FALSE(center->isDataBackedUp(u"b"_s));
    EXPECT_EQ(model->dataBackupExcludedIDs(), (IdSet{u"c"_s}));
}

TEST_F(DataBackupTest, CandidatesAreTheChosenAppsWhoseUpdatesKeepAnEarlierVersionByName)
{
    struct Case {
        const char *name;
        UpdateSource source;
        bool manualUpdate;
        bool candidate;
    };
    const Case cases[] = {
        {"Sparkly", UpdateSource::sparkle, false, true},      {"Brewed", UpdateSource::homebrew, false, true},
        {"Tauri", UpdateSource::tauriFeed, false, true},      {"Store", UpdateSource::macAppStore, false, false},
        {"Itself", UpdateSource::selfUpdating, false, false}, {"Unknown", UpdateSource::unknown, false, false},
        {"Manual", UpdateSource::github, true, false},
    };
    QList<AppRecord> records;
    for (const Case &c : cases) {
        AppRecord record = app(QString::fromLatin1(c.name), false);
        record.app.source = c.source;
        // The update comes by the app's own source, so the Manual row is a github app with an
        // update waiting, and it is expected to be left out.
        if (c.manualUpdate) {
            AvailableUpdate update;
            update.shortVersion = u"2.0"_s;
            update.via = c.source;
            record.update = update;
        }
        records.append(record);
    }
    listAndChoose(records);
    QStringList names;
    for (const AppRecord &record : center->dataBackupCandidates())
        names.append(record.app.name);
    // The order is by name, not by listing: Sparkly, Brewed, Tauri went in and Brewed, Sparkly,
    // Tauri come out.
    EXPECT_EQ(names, (QStringList{u"Brewed"_s, u"Sparkly"_s, u"Tauri"_s}));

    // When no previous version is kept there are no candidates, so assigning a schedule starts no
    // pass and writes no stamp.
    model->setKeepPreviousVersion(false);
    EXPECT_TRUE(center->dataBackupCandidates().isEmpty());
    model->setDataSnapshotSchedule(Schedule::daily);
    EXPECT_FALSE(model->snapshotPass());
    EXPECT_TRUE(lastRuns().isEmpty());
}

// Only the stamps decide what is due: a day less an hour, and a clock set back by over an hour.
TEST_F(DataBackupTest, TheDailyPassBacksUpTheAppsDueByTheirLastRun)
{
    // `ago` is how long before now the last run was; a negative value puts the stamp in the
    // future, and nullopt writes none.
    struct Case {
        const char *name;
        std::optional<std::chrono::minutes> ago;
        bool due;
    };
    // The daily limit is 24 - 1 = 23 hours: exactly 23 hours ago is due, 22 hours 59 minutes is
    // not. A stamp 2 hours ahead is due, while one 30 minutes ahead still passes for a recent run.
    const Case cases[] = {
        {"Never", std::nullopt, true}, {"Dayago", 23h, true},       {"Justnow", 22h + 59min, false},
        {"Ahead", -2h, true},          {"Slightly", -30min, false},
    };
    QList<AppRecord> records;
    PropertyValue::Dictionary stamps;
    for (const Case &c : cases) {
        records.append(app(QString::fromLatin1(c.name)));
        // The count is in minutes, so 23h is 1380, and times 60 it moves the stamp back 82,800
        // seconds.
        if (c.ago)
            stamps.insert(records.last().id(), PropertyValue(clock.now().addSecs(-c.ago->count() * 60)));
    }
    defaults.setDictionary(u"dataSnapshotLastRun"_s, stamps);
    listAndChoose(records);

    model->setDataSnapshotSchedule(Schedule::daily);
    ASSERT_TRUE(model->snapshotPass());
    ASSERT_TRUE(passEnds());
    // Records were appended in the order of the cases, so one index serves both. No stamp equalled
    // now before the pass, so equality with now shows that this pass wrote it.
    for (qsizetype i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(snapshotCount(records[i]), cases[i].due ? 1 : 0);
        EXPECT_EQ(lastRuns().value(records[i].id()) == clock.now(), cases[i].due);
    }
    // A scheduled pass ends quietly: no app is left busy, and neither the history nor the
    // completion notice mentions it.
    EXPECT_TRUE(model->dataBusyIDs().isEmpty());
    EXPECT_TRUE(history->entries().isEmpty());
    EXPECT_FALSE(model->completionNotice());
}

TEST_F(DataBackupTest, TheWeeklyPassWaitsAWeekLessAnHour)
{
    const AppRecord due = app(u"Due"_s);
    const AppRecord recent = app(u"Recent"_s);
    // A week less an hour is 167 hours, or 601,200 seconds. Due lies exactly on that limit and
    // Recent is 60 seconds short of it.
    defaults.setDictionary(u"dataSnapshotLastRun"_s,
                           {{due.id(), PropertyValue(clock.now().addSecs(-(7 * 24 - 1) * 3600))},
                            {recent.id(), PropertyValue(clock.now().addSecs(-(7 * 24 - 1) * 3600 + 60))}});
    listAndChoose({due, recent});
    model->setDataSnapshotSchedule(Schedule::weekly);
    ASSERT_TRUE(passEnds());
    EXPECT_EQ(snapshotCount(due), 1);
    EXPECT_EQ(snapshotCount(recent), 0);
}

TEST_F(DataBackupTest, OneStampThatIsNoDateMakesEveryAppDue)
{
    const QList<AppRecord> records{app(u"First"_s), app(u"Second"_s)};
    // First ran just now and would not be due by its own stamp. It is backed up all the same,
    // because the one string among the stamps discredits them all.
    defaults.setDictionary(u"dataSnapshotLastRun"_s, {{records[0].id(), PropertyValue(clock.now())},
                                                      {records[1].id(), PropertyValue(u"yesterday"_s)}});
    listAndChoose(records);
    model->setDataSnapshotSchedule(Schedule::weekly);
    ASSERT_TRUE(passEnds());
    EXPECT_EQ(snapshotCount(records[0]), 1);
    EXPECT_EQ(snapshotCount(records[1]), 1);
}

// What could not look at the data leaves the app due; what did starts its interval again.
TEST_F(DataBackupTest, LowSpaceAndARunningAppStayDueWhileTooLargeIsStamped)
{
    const AppRecord open = app(u"Open"_s);
    const AppRecord huge = app(u"Huge"_s, false);
    ASSERT_TRUE(writeFile(support() + u"/com.example.huge/big.bin"_s, {}));
    // Resizing gives the file its length without writing six billion bytes, so the app is too
    // large at little cost.
    ASSERT_TRUE(QFile(support() + u"/com.example.huge/big.bin"_s).resize(6'000'000'000));
    listAndChoose({open, huge});
    launch(open);

    model->setDataSnapshotSchedule(Schedule::daily);
    ASSERT_TRUE(passEnds());
    EXPECT_FALSE(lastRuns().contains(open.id()));
    EXPECT_EQ(lastRuns().value(huge.id()), clock.now());

    // A nearly full volume: nothing is stamped, so the next pass tries again.
    const AppRecord cramped = app(u"Cramped"_s);
    listAndChoose({open, huge, cramped});
    volumes.setFacts(VolumeInfo::Facts{u"ext4"_s, false, 3, 1'000'000});
    // Moving the clock makes a new stamp differ from the first pass's. Huge must still show the
    // earlier time, one hour back, as its interval has only begun.
    clock.advance(1h);
    // Assigning the schedule already in force starts another pass; this step and the next one rely
    // on that.
    model->setDataSnapshotSchedule(Schedule::daily);
    ASSERT_TRUE(passEnds());
    EXPECT_FALSE(lastRuns().contains(cramped.id()));
    EXPECT_EQ(lastRuns().value(huge.id()), clock.now().addSecs(-3600));

    // With room again, Cramped is taken at the same clock time, without waiting out an interval.
    // Open is still running and still has no stamp.
    volumes.setFacts(roomy());
    model->setDataSnapshotSchedule(Schedule::daily);
    ASSERT_TRUE(passEnds());
    EXPECT_EQ(lastRuns().value(cramped.id()), clock.now());
    EXPECT_FALSE(lastRuns().contains(open.id()));
}

TEST_F(DataBackupTest, AnUnfinishedJobOfAnyOriginKeepsThePassFromStarting)
{
    const AppRecord record = app(u"Waiting"_s);
    listAndChoose({record});
    struct Case {
        const char *name;
        LoaderCellState state;
        bool passRuns;
    };
    const Case cases[] = {
        {"queued", LoaderCellState::queued, false},
        {"downloading", LoaderCellState::downloading, false},
        {"installing", LoaderCellState::installing, false},
        {"installed", LoaderCellState::installed, true},
    };
    // The case that lets the pass run has to stay last: it stamps the app, and the check asks only
    // whether a stamp exists. passEnds also holds when no pass was started.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Another app's row: this app itself may be backed up.
        model->setJobs({UpdateJob{u"com.example.other"_s, u"Other"_s, 0, 0, c.state}});
        model->setDataSnapshotSchedule(Schedule::daily);
        ASSERT_TRUE(passEnds());
        EXPECT_EQ(lastRuns().contains(record.id()), c.passRuns);
    }
}

TEST_F(DataBackupTest, TheStoreStaysWhereItIsWhileThePassRuns)
{
    listAndChoose({app(u"Moving"_s)});
    model->setDataSnapshotSchedule(Schedule::daily);
    // The refusal below means something only while the pass is still under way, so that is
    // asserted first.
    ASSERT_TRUE(model->snapshotPass());
    EXPECT_EQ(center->mover().backupMoveRefusal(), u"Wait for the data backup to finish, then try again."_s);
    QCoro::waitFor(center->mover().chooseBackupLocation());
    EXPECT_TRUE(picker.requests.isEmpty());

    // The same two calls are made again once the pass is over: the refusal is gone and the picker
    // is asked once, where before it was not asked at all.
    ASSERT_TRUE(passEnds());
    EXPECT_EQ(center->mover().backupMoveRefusal(), std::nullopt);
    QCoro::waitFor(center->mover().chooseBackupLocation());
    EXPECT_EQ(picker.requests.size(), 1);
    EXPECT_FALSE(model->backupMove());
}

TEST_F(DataBackupTest, ADataJobWaitsForEverythingThatHoldsTheApp)
{
    const QString id = u"com.example.held"_s;
    // Only the last case sets this; until then the close at the end of the loop is called with 0
    // and its result is ignored.
    CommittedInstalls::Job held = 0;
    struct Case {
        const char *name;
        std::function<void()> hold;
    };
    // The first two hold every app's data job, as the rollback shown is another app's. The others
    // concern this app itself, and even a row that is already installed holds it.
    const Case cases[] = {
        {"a rollback",
         [&] {
             model->setRollbackJob(RollbackJob{u"com.example.other"_s, u"Other"_s});
         }},
        {"a store move",
         [&] {
             model->setBackupMove(ProgressPair{1, 3});
         }},
        {"its own data job", [&] { model->setDataBusyIDs({id}); }},
        {"its reinstall", [&] { model->setReinstallingIDs({id}); }},
        {"its installed row",
         [&] {
             model->setJobs({UpdateJob{id, u"Held"_s, 0, 0, LoaderCellState::installed}});
         }},
        {"its committed install",
         [&] {
             held = committed.open(id);
             committed.commit(id, held);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Checked before each hold, so a hold left over from the previous case fails here instead
        // of passing for the new one.
        EXPECT_TRUE(center->canRunDataJob(id));
        c.hold();
        EXPECT_FALSE(center->canRunDataJob(id));
        // The model does not count as busy in any of these states, so isBusy cannot stand in for
        // canRunDataJob.
        EXPECT_FALSE(model->isBusy());
        model->setRollbackJob(std::nullopt);
        model->setBackupMove(std::nullopt);
        model->setDataBusyIDs({});
        model->setReinstallingIDs({});
        model->setJobs({});
        (void)committed.close(id, held);
    }
}

TEST_F(DataBackupTest, AssigningTheRetentionPrunesTheStoreEvenWhenItIsUnchanged)
{
    const AppRecord record = app(u"Aged"_s);
    listAndChoose({record});
    ASSERT_TRUE(settle(center->backUpData(record, DataBackup::SnapshotKind::manual)));
    ASSERT_EQ(snapshotCount(record), 1);
    // The app's data is no longer backed up, so nothing keeps its newest snapshot past the retention.
    center->setDataBackup(false, record.id());
    // Ten days is well past the three-day retention.
    clock.advance(std::chrono::hours(24 * 10));
    // The spy starts after the backup, so a change that the backup itself announced is not counted
    // as the pruning's.
    QSignalSpy revisions(&BackupState::shared(), &BackupState::revisionChanged);

    // The value must already be three days, or the assignment below would be a change and prove
    // nothing about an unchanged one.
    ASSERT_EQ(model->dataRetention(), DataBackup::Retention::threeDays);
    model->setDataRetention(DataBackup::Retention::threeDays);
    // Pruning may finish after the setter returns, so this polls until the snapshot is gone and
    // the change has been announced.
    EXPECT_TRUE(eventually([&] { return snapshotCount(record) == 0 && revisions.count() > 0; }));
    EXPECT_EQ(defaults.integerValue(u"dataBackupRetentionDays"_s), 3);
}

} // namespace
} // namespace quillmoss::test
