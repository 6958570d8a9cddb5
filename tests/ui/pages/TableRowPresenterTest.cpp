/*
 * Checks what a single row of the updates table offers: its action, status words, second line,
 * failure button, menu text and size. Most of this is derived from the model's jobs, failures and
 * settings and from running data copies. Many tests therefore make the row first, change that
 * state underneath it and read the row again, while others set the state up beforehand. Actions
 * such as retry() or cancel() are judged by what they leave in the model or ask of the URL opener.
 */
#include "TableFixture.h"

#include <QSignalSpy>

using namespace quillmoss;

namespace {

class TableRow : public test::TableFixture
{
protected:
    // The id has to be declared before the record, because members are initialised in that order
    // and the record is built from it.
    const QString id = QStringLiteral("com.example.app");
    AppRecord record = makeRecord(id, QStringLiteral("2.0"));
};

TEST_F(TableRow, OnlyRecordsThisProgramInstallsCanBeTicked)
{
    AppRecord takesOver = makeRecord(id, QStringLiteral("2"), UpdateSource::homebrew);
    takesOver.update->homebrewToken = QStringLiteral("app");
    takesOver.update->takesOverCopy = true;
    AppRecord manual = record;
    // Only the manual reason differs from the first case, so it alone is what makes this record
    // impossible to tick.
    manual.update->manualReason = ManualReason::newMajorApp;
    const struct {
        const char *name;
        AppRecord record;
        bool selectable;
    } cases[] = {
        {"sparkle", record, true},
        {"takes over a copy", takesOver, false},
        {"manual", manual, false},
        {"store only", storeOnly(id), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeRow(c.record)->selectable(), c.selectable);
    }
}

TEST_F(TableRow, ARunningJobShowsCancelWhileTheQueueAllowsIt)
{
    const auto row = makeRow(record);
    EXPECT_EQ(row->actionCase(), TableRowPresenter::ActionCase::button);
    EXPECT_FALSE(row->showsCancel());

    model->setJobs({job(id, LoaderCellState::downloading, 10, 100)});
    EXPECT_EQ(row->statusKey(), QStringLiteral("job"));
    EXPECT_EQ(row->job().state, QStringLiteral("downloading"));
    EXPECT_TRUE(row->showsCancel());

    // Past its point of no return the queue says no; the row asks again with the next jobs.
    const CommittedInstalls::Job held = queue->committedInstalls().open(id);
    queue->committedInstalls().commit(id, held);
    EXPECT_TRUE(row->showsCancel());
    model->setJobs({job(id, LoaderCellState::downloading, 90, 100)});
    EXPECT_FALSE(row->showsCancel());

    (void)queue->committedInstalls().close(id, held);
    // The commitment is closed first, so it can no longer be what hides Cancel: the installing
    // state does that by itself.
    model->setJobs({job(id, LoaderCellState::installing)});
    EXPECT_FALSE(row->showsCancel());
    EXPECT_EQ(row->actionCase(), TableRowPresenter::ActionCase::job);
}

TEST_F(TableRow, OnlyItsOwnJobAndDataCopyRedrawTheRow)
{
    const QString other = QStringLiteral("com.example.other");
    const auto row = makeRow(record);
    QSignalSpy changes(row.get(), &TableRowPresenter::changed);
    // Job and data progress for another app must not signal at all, or every visible row would
    // redraw at each step of any download.
    model->setJobs({job(other, LoaderCellState::downloading, 10, 100)});
    model->setJobs({job(other, LoaderCellState::downloading, 20, 100)});
    data.begin(other, DataProgress::Kind::backingUp);
    data.update(other, 5, 10);
    EXPECT_EQ(changes.count(), 0);

    // The other app's job is repeated unchanged and only this row's job is new, so exactly one
    // signal is due. The begin and the update of its own data copy then add one each: 1, 2, 3.
    model->setJobs({job(other, LoaderCellState::downloading, 20, 100), job(id, LoaderCellState::queued)});
    EXPECT_EQ(changes.count(), 1);
    data.begin(id, DataProgress::Kind::restoring);
    EXPECT_EQ(changes.count(), 2);
    data.update(id, 1, 2);
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(TableRow, CancelStopsAQueuedJob)
{
    const auto row = makeRow(record);
    model->setJobs({job(id, LoaderCellState::queued)});
    ASSERT_TRUE(row->showsCancel());
    row->cancel();
    // No events are processed in between, so cancelling a queued job must remove it before
    // cancel() returns.
    EXPECT_TRUE(model->jobs().isEmpty());
    EXPECT_FALSE(row->showsCancel());
}

TEST_F(TableRow, AJobSpeaksOverADataCopyWhichSpeaksOverAnAppThatUpdatesItself)
{
    // The states are added from the weakest to the strongest and never taken away, so each step
    // shows the new one winning over those still present.
    AppRecord itself = makeRecord(id, QStringLiteral("2"), UpdateSource::selfUpdating);
    itself.update->manualReason = ManualReason::ownInstaller;
    itself.app.source = UpdateSource::selfUpdating;
    const auto row = makeRow(itself);
    // The app's own installer opens from inside the app: the row offers that.
    EXPECT_EQ(row->actionCase(), TableRowPresenter::ActionCase::button);
    EXPECT_EQ(row->actionTitle(), QStringLiteral("Open app"));

    // This record has no update to offer. Without one the button gives way to the quiet words,
    // though the app still updates itself.
    AppRecord quiet = makeRecord(id, std::nullopt, UpdateSource::selfUpdating);
    row->setRecord(quiet);
    EXPECT_EQ(row->actionCase(), TableRowPresenter::ActionCase::updatesItself);
    EXPECT_EQ(row->statusWord(), QStringLiteral("updates itself"));
    EXPECT_EQ(row->statusInk(), QStringLiteral("inkSecondary"));

    data.begin(id, DataProgress::Kind::backingUp);
    EXPECT_EQ(row->actionCase(), TableRowPresenter::ActionCase::data);
    EXPECT_EQ(row->statusKey(), QStringLiteral("data"));
    EXPECT_EQ(row->dataEntry().kind, QStringLiteral("backingUp"));

    // The data copy is still running here, so this shows the job winning while both are active.
    model->setJobs({job(id, LoaderCellState::queued)});
    EXPECT_EQ(row->actionCase(), TableRowPresenter::ActionCase::job);
}

TEST_F(TableRow, StatusWordsFollowTheRowStatus)
{
    const auto row = makeRow(record);
    // The record still carries its 2.0 update, so being marked as updated must outweigh the offer.
    // Clearing the mark brings the Update button back.
    model->setUpdatedIDs({id});
    EXPECT_EQ(row->statusKey(), QStringLiteral("updated"));
    EXPECT_EQ(row->actionCase(), TableRowPresenter::ActionCase::word);
    EXPECT_EQ(row->statusWord(), QStringLiteral("updated"));
    EXPECT_EQ(row->statusInk(), QStringLiteral("accent"));
    model->setUpdatedIDs({});
    EXPECT_EQ(row->statusKey(), QStringLiteral("idle"));
    EXPECT_EQ(row->actionTitle(), QStringLiteral("Update"));
}

TEST_F(TableRow, AFailureShowsItsMessageBadgeAndRetry)
{
    const auto row = makeRow(record);
    EXPECT_FALSE(row->secondLineIsFailure());
    EXPECT_EQ(row->secondLine(), record.updateSourceLabel());

    // The failure arrives after the row was made, and the row has to pick it up without being
    // rebuilt. The tags in the message show that it is passed on exactly as stored, neither
    // stripped nor escaped.
    fail(id, QStringLiteral("<b>disk full</b>"));
    EXPECT_EQ(row->statusKey(), QStringLiteral("failed"));
    EXPECT_EQ(row->actionCase(), TableRowPresenter::ActionCase::failure);
    EXPECT_TRUE(row->secondLineIsFailure());
    EXPECT_EQ(row->secondLine(), QStringLiteral("<b>disk full</b>"));
    EXPECT_EQ(row->failureMessage(), QStringLiteral("<b>disk full</b>"));
    EXPECT_EQ(row->failureButtonTitle(), QStringLiteral("Try again"));
    EXPECT_FALSE(row->showsReportIcon());
}

TEST_F(TableRow, TheFailureButtonPrefersTheManualLinkThenTheStore)
{
    const QUrl page(QStringLiteral("https://example.com/download"));
    // The title and the icon follow different rules. A manual link wins the title even when a
    // store fallback exists, while the report icon depends on the fallback alone, so "both" shows
    // the link's title together with the icon.
    const struct {
        const char *name;
        bool manual;
        bool store;
        const char *title;
        bool reportIcon;
    } cases[] = {
        {"neither", false, false, "Try again", false},
        {"store fallback", false, true, "App Store", true},
        {"manual link", true, false, "Download manually", false},
        {"both", true, true, "Download manually", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one model, so the fallback from an earlier case has to be cleared. The
        // remembered link needs no clearing, since fail() overwrites the entry for the same id.
        model->setStoreFallbacks({});
        fail(id, QStringLiteral("failed"), c.manual ? std::optional(page) : std::nullopt);
        if (c.store)
            fallBackToStore(id);
        const auto row = makeRow(record);
        EXPECT_EQ(row->failureButtonTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(row->showsReportIcon(), c.reportIcon);
    }
}

TEST_F(TableRow, DownloadManuallyOpensTheRememberedPage)
{
    fail(id, QStringLiteral("failed"), QUrl(QStringLiteral("https://example.com/download")));
    const auto row = makeRow(record);
    row->retry();
    // Pending events are run first, so that the checks below see the final state: the link was
    // asked for once and no update job was started in its place.
    drainEvents();
    EXPECT_EQ(urlOpener.asked, QStringList{"https://example.com/download"});
    EXPECT_TRUE(model->jobs().isEmpty());
}

TEST_F(TableRow, TheMenuOffersAutomaticUpdatesOnlyForManagedSourcesAndSomeAutonomy)
{
    model->setAutonomy(AutonomyLevel::everything);
    const auto row = makeRow(record);
    // The text names what a click would do, not the current state: while the app updates
    // automatically, it offers to stop that.
    EXPECT_EQ(row->automaticMenuText(), QStringLiteral("Don’t update automatically"));
    row->toggleAutomatic();
    EXPECT_TRUE(model->manualOnlyIDs().contains(id));
    EXPECT_EQ(row->automaticMenuText(), QStringLiteral("Update automatically"));
    row->toggleAutomatic();
    EXPECT_FALSE(model->manualOnlyIDs().contains(id));

    model->setAutonomy(AutonomyLevel::nothing);
    EXPECT_EQ(row->automaticMenuText(), QString());
    // With no autonomy the menu text is empty, and toggling must then do nothing: the id does not
    // end up among the manual-only apps.
    row->toggleAutomatic();
    EXPECT_FALSE(model->manualOnlyIDs().contains(id));

    // Some autonomy is allowed again, so the empty text below is due to the App Store source and
    // not to the setting.
    model->setAutonomy(AutonomyLevel::securityOnly);
    row->setRecord(storeOnly(id));
    EXPECT_EQ(row->automaticMenuText(), QString());
}

TEST_F(TableRow, ReportingAProblemHandsTheRecordToTheWindow)
{
    const auto row = makeRow(record);
    // Reporting only places the record in the model, where the window can find it.
    row->reportProblem();
    ASSERT_TRUE(model->reportingRecord());
    EXPECT_EQ(model->reportingRecord()->id(), id);
}

TEST_F(TableRow, ARowWithoutASizePulsesOnlyWhileAScanRuns)
{
    const auto row = makeRow(record);
    EXPECT_EQ(row->sizeText(), QString());
    // A missing size is not enough for the pulse; a scan has to be running as well, as the change
    // of phase shows.
    EXPECT_FALSE(row->sizeChecking());
    model->setPhase(QuillmossModel::Phase::scanning);
    EXPECT_TRUE(row->sizeChecking());
    // The scan is still going, but now a size is known. Units are decimal: 2,500,000 / 1,000,000
    // gives 2.5 MB, where a binary megabyte would give about 2.4.
    row->setRecord(sized(id, 2'500'000));
    EXPECT_EQ(row->sizeText(), QStringLiteral("2.5 MB"));
}

TEST_F(TableRow, TheHighlightFollowsTheModel)
{
    const auto row = makeRow(record);
    EXPECT_FALSE(row->highlighted());
    // The row already exists when the id is set, so it must look the highlight up in the model and
    // not keep the answer from when it was made.
    model->setHighlightedUpdateID(id);
    EXPECT_TRUE(row->highlighted());
}

TEST_F(TableRow, TheUpdateAndTryAgainButtonsAskTheQueueToUpdateTheApp)
{
    // An update that takes a copy over asks first: the question shows the queue got the record.
    AppRecord takesOver = makeRecord(id, QStringLiteral("2"), UpdateSource::homebrew);
    takesOver.update->homebrewToken = QStringLiteral("app");
    takesOver.update->takesOverCopy = true;
    listRecords(*model, {takesOver});
    const auto row = makeRow(takesOver);
    row->update();
    ASSERT_TRUE(model->takeOverQuestion());
    EXPECT_EQ(model->takeOverQuestion()->id(), id);

    // The first question is cleared so that the one checked after retry() must be new.
    model->setTakeOverQuestion(std::nullopt);
    // The failure has no manual link, so retry() has to go to the queue; the empty list of opened
    // links at the end confirms that.
    fail(id, QStringLiteral("failed"));
    ASSERT_EQ(row->failureButtonTitle(), QStringLiteral("Try again"));
    row->retry();
    ASSERT_TRUE(model->takeOverQuestion());
    EXPECT_TRUE(urlOpener.asked.isEmpty());
}

} // namespace
