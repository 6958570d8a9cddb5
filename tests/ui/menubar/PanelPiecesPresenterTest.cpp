/*
 * Tests the presenters the panel hands out for its parts: the install progress, the Autopilot
 * pause and the single update rows. Each test puts jobs, records, failures or a pause end into the
 * shared model, then reads the texts and flags of the part concerned. Actions are checked by what
 * arrives at the recording queue, the model or the shell list. What may be stopped is set apart
 * from the jobs, in `cancellable`, so tests with jobs often have to set both.
 */
#include "PanelFixture.h"
#include "queue/AutoPause.h"
#include "records/PercentText.h"
#include "ui/menubar/AutopilotPausePresenter.h"
#include "ui/menubar/InstallProgressPresenter.h"
#include "ui/menubar/PanelUpdateRowPresenter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

class PanelPieces : public PanelFixture
{
protected:
    // The cast gives null for any other type and the result is used at once, so the panel has to
    // supply exactly this presenter.
    InstallProgressPresenter &progress() { return *qobject_cast<InstallProgressPresenter *>(panel.installProgress()); }
    AutopilotPausePresenter &pause() { return panel.pausePresenter(); }
    PanelUpdateRowPresenter &row(const QString &id)
    {
        // The panel makes rows only for listed apps and gives null for others, so list the app
        // before calling this.
        auto *made = qobject_cast<PanelUpdateRowPresenter *>(panel.rowFor(id));
        EXPECT_TRUE(made);
        return *made;
    }
};

QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

} // namespace

TEST_F(PanelPieces, ProgressSummaryCountsTheJobInHand)
{
    struct Case {
        const char *name;
        QList<UpdateJob> jobs;
        bool paused;
        QString summary;
    };
    // The number is that of the job in hand: one installed and one installing of three gives 2. It
    // stops at the total, so two finished jobs read 2 of 2 and not 3. While held, it counts the
    // finished jobs instead, hence 0 of 1, and a single running job gets no numbers at all.
    const Case cases[] = {
        {"one job", {job(u"a"_s, LoaderCellState::downloading)}, false, u"Updating"_s},
        {"second of three",
         {job(u"a"_s, LoaderCellState::installed), job(u"b"_s, LoaderCellState::installing),
          job(u"c"_s, LoaderCellState::queued)},
         false,
         u"Updating 2 of 3"_s},
        {"third of three",
         {job(u"a"_s, LoaderCellState::installed), job(u"b"_s, LoaderCellState::installed),
          job(u"c"_s, LoaderCellState::downloading)},
         false,
         u"Updating 3 of 3"_s},
        {"all finished",
         {job(u"a"_s, LoaderCellState::installed), job(u"b"_s, LoaderCellState::installed)},
         false,
         u"Updating 2 of 2"_s},
        {"held with one", {job(u"a"_s, LoaderCellState::queued)}, true, u"0 of 1 · paused"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Jobs and the held state are both set in every round, as the model is shared and would
        // otherwise keep the last case's values.
        model->setJobs(c.jobs);
        model->setInstallsPaused(c.paused);
        EXPECT_EQ(progress().summary(), c.summary);
    }
}

TEST_F(PanelPieces, PercentageHasNoFractionDigits)
{
    const QLocale english(u"en_US"_s);
    EXPECT_EQ(wholePercent(0, english), u"0%"_s);
    EXPECT_EQ(wholePercent(0.46, english), u"46%"_s);
    // Rounds to the nearest whole, so 100% can show slightly before the end.
    EXPECT_EQ(wholePercent(0.999, english), u"100%"_s);
    // Neither job has any bytes, so the 95% comes from their states alone: a job being installed
    // counts as partly done.
    model->setJobs({job(u"a"_s, LoaderCellState::installed), job(u"b"_s, LoaderCellState::installing)});
    EXPECT_EQ(progress().percentText(), u"95%"_s);
}

TEST_F(PanelPieces, StopAllOnlyWhileSomeJobCanStop)
{
    // Nothing has been made cancellable yet, and both jobs are already installing, so there is
    // nothing to stop.
    model->setJobs({job(u"a"_s, LoaderCellState::installing), job(u"b"_s, LoaderCellState::installing)});
    EXPECT_FALSE(progress().showsStopAll());
    model->setJobs({job(u"a"_s, LoaderCellState::installing), job(u"b"_s, LoaderCellState::queued)});
    queue.cancellable = {u"b"_s};
    EXPECT_TRUE(progress().showsStopAll());
    // Stopping goes through the model, which asks the queue for each job in turn.
    cancellable = {u"b"_s};
    // `queue.cancellable` above decides whether the button shows, while the fixture's own
    // `cancellable` decides what stopping takes. Only b is in it, so a is left to finish
    // installing.
    progress().stopAll();
    EXPECT_EQ(cancelled, QStringList{u"b"_s});
}

// The end's time alone on its own day, the weekday too on another, in US English.
TEST_F(PanelPieces, PausedTextNamesTheEnd)
{
    struct Case {
        const char *name;
        QDateTime now;
        PauseLength length;
        QString text;
    };
    // 9 March 2026 is a Monday. An hour from 10:15 stays on that day and needs no weekday; an hour
    // from 23:30 ends at 0:30 on Tuesday, so the weekday appears. "Tomorrow" ends at 8:00 the next
    // morning, whatever the time of the pause. A narrow no-break space stands before AM.
    const Case cases[] = {
        {"an hour in the morning", utc(2026, 3, 9, 10, 15), PauseLength::hour, u"Paused until 11:15\u202FAM"_s},
        {"an hour before midnight", utc(2026, 3, 9, 23, 30), PauseLength::hour, u"Paused until Tue 12:30\u202FAM"_s},
        {"tomorrow from a Monday", utc(2026, 3, 9, 14, 0), PauseLength::tomorrow, u"Paused until Tue 8:00\u202FAM"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The clock has to match the case's `now`, since the text depends on whether the end falls
        // on the clock's current day.
        clock.setNow(c.now);
        model->setAutoPausedUntil(AutoPause::until(c.length, c.now, QTimeZone::utc()));
        EXPECT_TRUE(pause().paused());
        EXPECT_EQ(pause().pausedText(), c.text);
    }
    // A pause without an end is set up with both the queue's flag and a date in the far future;
    // the text then names no time.
    queue.pausedUntilResumed = true;
    model->setAutoPausedUntil(AutoPause::distantFuture());
    EXPECT_TRUE(pause().paused());
    EXPECT_EQ(pause().pausedText(), u"Paused until you resume"_s);
}

TEST_F(PanelPieces, APauseEndsOnTimeAndAPastEndIsNoPause)
{
    // An end one second ago is still stored in the model but must not count as a pause.
    model->setAutoPausedUntil(clock.now().addSecs(-1));
    EXPECT_FALSE(pause().paused());

    model->setAutoPausedUntil(clock.now().addSecs(3600));
    EXPECT_TRUE(pause().paused());
    // Made after the pause was set, so it counts only signals from the clock running on.
    QSignalSpy changed(&pause(), &AutopilotPausePresenter::changed);
    // One second beyond the end of 3600, so the pause is clearly over.
    clock.advance(std::chrono::seconds(3601));
    drainEvents();
    // How often it signals is left open; it only has to signal at all, so that the view reads
    // `paused` again.
    EXPECT_GE(changed.count(), 1);
    EXPECT_FALSE(pause().paused());
}

TEST_F(PanelPieces, PauseMenuOffersTheSpansInOrder)
{
    EXPECT_EQ(pause().choices(), (QStringList{u"For 1 hour"_s, u"Until tomorrow"_s, u"Until I resume"_s}));
    // 3 lies just past the last choice and -1 before the first; both are ignored, so five presses
    // and the resume leave four calls.
    for (int index : {0, 1, 2, 3, -1})
        pause().pause(index);
    pause().resume();
    EXPECT_EQ(queue.calls, (QStringList{u"pause hour"_s, u"pause tomorrow"_s, u"pause untilResumed"_s, u"resume"_s}));
}

TEST_F(PanelPieces, RowControlFollowsTheRowStatus)
{
    // A Mac App Store update cannot be started from the row, so its control is "open" and not
    // "offer".
    AppRecord store = makeRecord(u"store"_s, u"2.0"_s, UpdateSource::macAppStore);
    listRecords(*model, {makeRecord(u"a"_s, u"2.0"_s), store});
    struct Case {
        const char *name;
        QString id;
        QList<UpdateJob> jobs;
        QSet<QString> cancellable;
        bool failedBefore;
        QString control;
        bool stop;
    };
    // Stop needs both a job that is queued or downloading and the queue's consent: a download
    // outside `cancellable` has no stop, nor has an installing job inside it. An earlier failure
    // takes precedence over a waiting job, and hides its stop too.
    const Case cases[] = {
        {"offered", u"a"_s, {}, {}, false, u"offer"_s, false},
        {"only the window can", u"store"_s, {}, {}, false, u"open"_s, false},
        {"waiting", u"a"_s, {job(u"a"_s, LoaderCellState::queued)}, {u"a"_s}, false, u"queued"_s, true},
        {"downloading", u"a"_s, {job(u"a"_s, LoaderCellState::downloading)}, {u"a"_s}, false, u"downloading"_s, true},
        {"past no return", u"a"_s, {job(u"a"_s, LoaderCellState::downloading)}, {}, false, u"downloading"_s, false},
        {"installing", u"a"_s, {job(u"a"_s, LoaderCellState::installing)}, {u"a"_s}, false, u"installing"_s, false},
        {"failed while a new job waits",
         u"a"_s,
         {job(u"a"_s, LoaderCellState::queued)},
         {u"a"_s},
         true,
         u"failed"_s,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->setJobs(c.jobs);
        queue.cancellable = c.cancellable;
        // Clears the failures of the round before, so that only the case's own app can count as
        // failed.
        model->editFailed([&](FailedReleases &failed) {
            failed.entries.clear();
            if (c.failedBefore)
                failed.entries.insert(c.id, {});
        });
        EXPECT_EQ(row(c.id).control(), c.control);
        EXPECT_EQ(row(c.id).showsStop(), c.stop);
    }
}

TEST_F(PanelPieces, DownloadFractionShowsASliverWhenTheSizeIsUnknown)
{
    listPending({u"a"_s});
    struct Case {
        qint64 received;
        qint64 total;
        double fraction;
    };
    // With a total of 0 there is nothing to divide by, so the bar shows 0.05. 25 of 100 gives
    // 0.25, and 150 of 100 is held at 1.0.
    for (const Case c : {Case{10, 0, 0.05}, Case{25, 100, 0.25}, Case{150, 100, 1.0}}) {
        model->setJobs({job(u"a"_s, LoaderCellState::downloading, c.received, c.total)});
        EXPECT_DOUBLE_EQ(row(u"a"_s).downloadFraction(), c.fraction);
    }
    model->setJobs({});
    // Without any job the row falls back to the same sliver.
    EXPECT_DOUBLE_EQ(row(u"a"_s).downloadFraction(), 0.05);
}

TEST_F(PanelPieces, RowActionsReachTheQueueAndTheWindow)
{
    listRecords(*model, {makeRecord(u"a"_s, u"2.0"_s, UpdateSource::sparkle, u"Atlas"_s)});
    PanelUpdateRowPresenter &atlas = row(u"a"_s);
    EXPECT_EQ(atlas.name(), u"Atlas"_s);
    EXPECT_EQ(atlas.versionLine(), u"1.0 → 2.0"_s);
    EXPECT_EQ(atlas.updateLabel(), u"Update Atlas"_s);
    atlas.update();
    // No job was set for this app, yet the row passes the stop on; it does not check first whether
    // there is anything to cancel.
    atlas.stop();
    // Leaves the page to show in the model and then asks the shell for the window; the queue is
    // not involved.
    atlas.openInQuillmoss();
    EXPECT_EQ(queue.calls, (QStringList{u"updateApp a"_s, u"cancelUpdate a"_s}));
    EXPECT_EQ(model->pendingPage(), SheetTab::Updates);
    EXPECT_EQ(shell, QStringList{u"openSheet"_s});
    // A row's app that is no longer pending has no row.
    listRecords(*model, {});
    EXPECT_EQ(panel.rowFor(u"a"_s), nullptr);
}

TEST_F(PanelPieces, FailureMessageComesFromTheNewestEntry)
{
    listPending({u"a"_s});
    model->editFailed([](FailedReleases &failed) { failed.entries.insert(u"a"_s, {}); });
    // A failure without a history entry has no words to show, so the message is empty.
    EXPECT_EQ(row(u"a"_s).failureMessage(), QString());
    HistoryEntry failure = updated(u"a"_s, clock.now());
    failure.outcome = {HistoryEntry::Outcome::Failed{u"The download was damaged."_s}};
    // The spy is on the row made before the history changes, so it shows that an existing row
    // hears about new entries.
    QSignalSpy changed(&row(u"a"_s), &PanelUpdateRowPresenter::changed);
    history->setEntries({failure});
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(row(u"a"_s).failureMessage(), u"The download was damaged."_s);
}
