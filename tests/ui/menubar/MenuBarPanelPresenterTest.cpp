/*
 * Tests what the menu bar panel's presenter says and does, with no view involved. Most tests put
 * records, jobs, a phase or history into the model and read the panel's texts and flags back.
 * Actions go the other way, from the panel to a queue and a shell that note their calls, and the
 * notes are compared in order. Rules that need no state are tried through the presenter's static
 * functions, with locale and time zone passed in where they matter. The fixture's clock can be
 * moved, which lets a test turn the day.
 */
#include "PanelFixture.h"
#include "ui/menubar/PanelUpdateRowPresenter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

using Phase = QuillmossModel::Phase;

// googletest takes the suite's name from the fixture class, so this gives the tests their own; the
// members all come from PanelFixture.
class MenuBarPanel : public PanelFixture
{};

} // namespace

// The headline by pending count, checking and failed checks; a scan while installs run is not
// "checking" though the refresh button spins, and the first scan checks without spinning it.
TEST_F(MenuBarPanel, HeadlineFollowsPendingCheckingAndFailedChecks)
{
    struct Case {
        const char *name;
        int pending;
        Phase phase;
        bool unfinishedJob;
        int failed;
        QString headline;
        QString text;
        bool checking;
        bool spinning;
    };
    // Pending updates win the headline over failures and over a scan: 3 pending with 2 failed
    // reads "3 updates", and 2 pending during a scan reads "2 updates" while checking and spinning
    // are both true. Failed checks are named only when nothing is pending.
    const Case cases[] = {
        {"one pending", 1, Phase::ready, false, 0, u"count"_s, u"1 update"_s, false, false},
        {"three pending", 3, Phase::ready, false, 2, u"count"_s, u"3 updates"_s, false, false},
        {"pending while scanning", 2, Phase::scanning, false, 0, u"count"_s, u"2 updates"_s, true, true},
        {"first scan", 0, Phase::firstScan, false, 0, u"checking"_s, u"Checking…"_s, true, false},
        {"nothing found", 0, Phase::ready, false, 0, u"upToDate"_s, u"Up to date."_s, false, false},
        {"two failed", 0, Phase::allClear, false, 2, u"failed"_s, u"2 apps couldn’t be checked"_s, false, false},
        {"scanning during installs", 0, Phase::scanning, true, 0, u"upToDate"_s, u"Up to date."_s, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One panel serves all the cases, so pending, failed, phase and jobs are each set anew;
        // the empty job list clears what an earlier case left.
        listPending(numbered(c.pending), c.failed);
        model->setPhase(c.phase);
        model->setJobs(c.unfinishedJob ? QList<UpdateJob>{job(u"other"_s, LoaderCellState::downloading)}
                                       : QList<UpdateJob>{});
        EXPECT_EQ(panel.headline(), c.headline);
        EXPECT_EQ(panel.headlineText(), c.text);
        EXPECT_EQ(panel.isChecking(), c.checking);
        EXPECT_EQ(panel.refreshSpinning(), c.spinning);
        // No update here knows its size.
        EXPECT_EQ(panel.sizeText(), QString());
    }
}

TEST_F(MenuBarPanel, SizesAddUpOnlyWhereKnown)
{
    QList<AppRecord> pending = {makeRecord(u"a"_s, u"2.0"_s), makeRecord(u"b"_s, u"2.0"_s), makeRecord(u"c"_s)};
    pending[0].update->downloadSize = 1'500'000;
    // Only the first record has a size so far, and the others are passed over instead of making
    // the sum unknown. Units are decimal: 1,500,000 bytes are 1.5 MB, where binary megabytes would
    // give about 1.43.
    EXPECT_EQ(MenuBarPanelPresenter::pendingSizeText(pending, QLocale(u"en_US"_s)), u"1.5 MB"_s);
    pending[1].update->downloadSize = 500'000;
    EXPECT_EQ(MenuBarPanelPresenter::pendingSizeText(pending, QLocale(u"en_US"_s)), u"2 MB"_s);
    // A size of 0 counts as unknown, just like a missing one, so the result is no text at all
    // instead of a zero size.
    pending[0].update->downloadSize = 0;
    pending[1].update->downloadSize = std::nullopt;
    EXPECT_EQ(MenuBarPanelPresenter::pendingSizeText(pending, QLocale(u"en_US"_s)), std::nullopt);
}

TEST_F(MenuBarPanel, LastCheckShowsTheTimeAloneOnlyToday)
{
    const QDateTime now = clock.now();
    const QLocale english(u"en_US"_s);
    EXPECT_EQ(MenuBarPanelPresenter::lastCheckText(std::nullopt, now, english, QTimeZone::utc()), u"Not checked yet"_s);
    EXPECT_EQ(MenuBarPanelPresenter::lastCheckText(now.addSecs(-3 * 3600 + 300), now, english, QTimeZone::utc()),
              u"9:05\u202FAM"_s);
    // The same time one day earlier falls on another date, the clock's day being January 1, so the
    // date is put in front.
    EXPECT_EQ(
        MenuBarPanelPresenter::lastCheckText(now.addDays(-1).addSecs(-3 * 3600 + 300), now, english, QTimeZone::utc()),
        u"Dec 31, 9:05\u202FAM"_s);
    // The member function takes the scan time from the model and the rest from the panel: 60
    // seconds before noon is 11:59, which holds only if the fixture runs the panel in UTC.
    model->setLastScan(now.addSecs(-60));
    EXPECT_EQ(panel.lastCheckText(), u"11:59\u202FAM"_s);
}

// Entries of today count (twice for one app, once for an app since removed); the icons show
// each listed app once. After midnight the day's count starts again without the model moving.
TEST_F(MenuBarPanel, UpdatedTodayCountsTodaysUpdatesAndTurnsWithTheDay)
{
    listPending({u"listed"_s});
    HistoryEntry failure = updated(u"listed"_s, clock.now());
    failure.outcome = {HistoryEntry::Outcome::Failed{u"no space"_s}};
    HistoryEntry tool = updated(u"homebrew:wget"_s, clock.now());
    tool.kind = HistoryEntry::Kind::tool;
    // Three of the six entries count: the listed app a minute ago and an hour ago, and the removed
    // one. The failed update and the tool's update are of today but do not count, and the last
    // entry is of yesterday.
    history->setEntries(
        {updated(u"listed"_s, clock.now().addSecs(-60)), updated(u"removed"_s, clock.now().addSecs(-120)), failure,
         tool, updated(u"listed"_s, clock.now().addSecs(-3600)), updated(u"listed"_s, clock.now().addDays(-1))});
    EXPECT_EQ(panel.updatedTodayText(), u"3"_s);
    EXPECT_EQ(panel.updatedTodayIcons(), QStringList{u"/Applications/listed.app"_s});

    QSignalSpy changed(&panel, &MenuBarPanelPresenter::changed);
    // Twelve hours from noon would land exactly on midnight; the extra minute puts the clock
    // clearly into the next day.
    clock.advance(std::chrono::hours(12) + std::chrono::minutes(1));
    // The panel's reaction to the new day comes through the event loop, so waiting events have to
    // run before the signals are counted.
    drainEvents();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(panel.updatedTodayText(), u"None yet"_s);
    EXPECT_TRUE(panel.updatedTodayIcons().isEmpty());
}

TEST_F(MenuBarPanel, UpdatedTodayShowsAtMostThreeIcons)
{
    QList<HistoryEntry> today;
    QList<AppRecord> records;
    // All four apps have both an entry and a record, so only the limit can keep the fourth icon
    // out.
    for (const QString &id : {u"a"_s, u"b"_s, u"c"_s, u"d"_s}) {
        today.append(updated(id, clock.now()));
        records.append(makeRecord(id));
    }
    EXPECT_EQ(MenuBarPanelPresenter::updatedTodayIcons(today, records),
              (QStringList{u"/Applications/a.app"_s, u"/Applications/b.app"_s, u"/Applications/c.app"_s}));
}

TEST_F(MenuBarPanel, ToolsSummaryCountsWaitingToolUpdates)
{
    EXPECT_EQ(panel.toolsSummary(), u"Up to date"_s);
    QSignalSpy changed(&panel, &MenuBarPanelPresenter::changed);
    tools.setEnabledIDs({ToolManagerID::homebrew});
    tools.setUpdates(
        {{ToolManagerID::homebrew, {ToolUpdate{.name = u"wget"_s, .installed = u"1"_s, .latest = u"2"_s}}}});
    // Enabling the manager and setting its updates may each signal, so the test asks for at least
    // one and not an exact number.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(panel.toolsSummary(), u"1 update"_s);
    tools.setUpdates({{ToolManagerID::homebrew,
                       {ToolUpdate{.name = u"wget"_s, .installed = u"1"_s, .latest = u"2"_s},
                        ToolUpdate{.name = u"jq"_s, .installed = u"1"_s, .latest = u"2"_s}}}});
    EXPECT_EQ(panel.toolsSummary(), u"2 updates"_s);
}

// Which pending updates the panel's button can start.
TEST_F(MenuBarPanel, InstallableUpdatesFollowTheInAppRule)
{
    struct Case {
        const char *name;
        // Changes a fresh record that can be installed as it is, which the first case proves by
        // changing nothing. A refusal in a later case therefore comes from that case's change
        // alone.
        std::function<void(AppRecord &)> shape;
        bool installable;
    };
    // A Homebrew update can do without a download URL as long as it has a token, while a GitHub
    // one without a URL cannot be started. For takesOverCopy, false is as good as leaving it
    // alone, and true refuses.
    const Case cases[] = {
        {"appcast update", [](AppRecord &) {}, true},
        {"Homebrew cask by its token alone",
         [](AppRecord &r) {
             r.update->via = UpdateSource::homebrew;
             r.update->downloadURL.reset();
             r.update->homebrewToken = u"notes"_s;
         },
         true},
        {"GitHub release without a download",
         [](AppRecord &r) {
             r.update->via = UpdateSource::github;
             r.update->downloadURL.reset();
         },
         false},
        {"takes over another copy", [](AppRecord &r) { r.update->takesOverCopy = true; }, false},
        {"says it does not take over", [](AppRecord &r) { r.update->takesOverCopy = false; }, true},
        {"manual only", [](AppRecord &r) { r.update->manualReason = ManualReason::ownInstaller; }, false},
        {"updates itself", [](AppRecord &r) { r.update->via = UpdateSource::selfUpdating; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppRecord record = makeRecord(u"a"_s, u"2.0"_s);
        c.shape(record);
        EXPECT_EQ(MenuBarPanelPresenter::installableUpdates({record}).size(), c.installable ? 1 : 0);
    }
}

TEST_F(MenuBarPanel, UpdateButtonCountsWhatItCanStillStart)
{
    listPending({u"a"_s, u"b"_s, u"c"_s});
    EXPECT_EQ(panel.actionRow(), u"update"_s);
    EXPECT_EQ(panel.updateButtonTitle(), u"Update all"_s);
    model->setJobs({job(u"b"_s, LoaderCellState::queued)});
    EXPECT_TRUE(panel.isBusy());
    // The queued job holds b, so 2 of the 3 updates can still be started and the title gives that
    // number instead of "all".
    EXPECT_EQ(panel.updateButtonTitle(), u"Update 2"_s);
    // A finished job no longer holds its app, but the queue is still busy with none.
    model->setJobs({job(u"b"_s, LoaderCellState::installed)});
    EXPECT_EQ(panel.updateButtonTitle(), u"Update all"_s);
    panel.updateAll();
    // The whole batch reaches the queue as one call and not as one for each app.
    EXPECT_EQ(queue.calls, QStringList{u"updateAll"_s});
}

// The action row's cases in their order of precedence.
TEST_F(MenuBarPanel, ActionRowTakesTheFirstCaseThatApplies)
{
    // The states pile up and are not cleared between steps, so each check shows a newer state
    // winning over those still in force. From strongest to weakest that gives: rollback, paused
    // installs, a running job with its empty row, and the App Store.
    AppRecord store = makeRecord(u"store"_s, u"2.0"_s, UpdateSource::macAppStore);
    listRecords(*model, {store});
    EXPECT_EQ(panel.actionRow(), u"appStore"_s);
    model->setJobs({job(u"elsewhere"_s, LoaderCellState::downloading)});
    EXPECT_EQ(panel.actionRow(), QString());

    model->setInstallsPaused(true);
    EXPECT_EQ(panel.actionRow(), u"continue"_s);
    model->setRollbackJob(RollbackJob{u"notes"_s, u"Notes"_s});
    EXPECT_EQ(panel.actionRow(), u"rollback"_s);
    EXPECT_EQ(panel.rollbackText(), u"Rolling back Notes…"_s);
}

TEST_F(MenuBarPanel, ContinueReleasesTheHoldBeforeStartingOnlyWhileHeld)
{
    listPending({u"a"_s});
    model->setInstallsPaused(true);
    panel.continueInstalls();
    EXPECT_FALSE(model->installsPaused());
    // Nothing is held any more, so this second call has to do nothing: two calls leave a single
    // startInstalls.
    panel.continueInstalls();
    EXPECT_EQ(queue.calls, QStringList{u"startInstalls"_s});
}

TEST_F(MenuBarPanel, RowsShowFourUntilAskedAndTheChoiceOutlivesTheCount)
{
    struct Case {
        int pending;
        int rowsAtFirst;
        QString toggle;
        bool scrollsWhenAll;
    };
    // Four rows show at first, so 5 pending hide 1 and 9 hide 5, which is the number in the
    // toggle. Opened up, 5 rows still fit without scrolling and 9 do not.
    const Case cases[] = {{4, 4, QString(), false}, {5, 4, u"1 more"_s, false}, {9, 4, u"5 more"_s, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pending);
        listPending(numbered(c.pending));
        EXPECT_EQ(panel.rowIDs().size(), c.rowsAtFirst);
        EXPECT_EQ(panel.showsToggle(), !c.toggle.isEmpty());
        if (!panel.showsToggle())
            continue;
        EXPECT_EQ(panel.toggleText(), c.toggle);
        panel.toggleShowsAll();
        EXPECT_EQ(panel.rowIDs(), numbered(c.pending));
        EXPECT_EQ(panel.toggleText(), u"Show less"_s);
        EXPECT_EQ(panel.rowsScroll(), c.scrollsWhenAll);
        // Folds the list again for the next case, since a new list does not reset the choice.
        panel.toggleShowsAll();
    }
    // The list is opened at nine pending, shrinks to three, where there is no toggle, and grows to
    // six. All six then show, so the choice was kept while it had no effect.
    panel.toggleShowsAll();
    listPending(numbered(3));
    EXPECT_EQ(panel.rowIDs().size(), 3);
    EXPECT_FALSE(panel.showsToggle());
    listPending(numbered(6));
    EXPECT_TRUE(panel.showsAll());
    EXPECT_EQ(panel.rowIDs().size(), 6);
}

// The list the view reads holds the shown rows, each with the presenter rowFor gives; a row
// that leaves the shown rows and comes back keeps its presenter while its app is pending.
TEST_F(MenuBarPanel, TheRowListHoldsTheShownRowsWithTheirKeptPresenters)
{
    QAbstractItemModel &rows = *panel.rowModel();
    // Reads the ids as a view would, row by row through the model's role, so the order is checked
    // along with the content.
    const auto shown = [&rows] {
        QStringList ids;
        for (int i = 0; i < rows.rowCount(); ++i)
            ids.append(rows.index(i, 0).data(PanelRowListModel::AppIdRole).toString());
        return ids;
    };
    const auto presenterAt = [&rows](int i) {
        return rows.index(i, 0).data(PanelRowListModel::RowRole).value<QObject *>();
    };
    listPending(numbered(6));
    EXPECT_EQ(shown(), numbered(4));
    QObject *first = presenterAt(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, panel.rowFor(u"app1"_s));
    EXPECT_EQ(first->property("appId").toString(), u"app1"_s);

    panel.toggleShowsAll();
    EXPECT_EQ(shown(), numbered(6));
    // Index 4 is app5, the first row beyond the four shown at the start. Its pointer is taken
    // while it is visible and compared after the list was folded and opened again; an equal
    // pointer means the presenter was kept.
    QObject *fifth = presenterAt(4);
    ASSERT_TRUE(fifth);
    panel.toggleShowsAll();
    EXPECT_EQ(shown(), numbered(4));
    panel.toggleShowsAll();
    EXPECT_EQ(presenterAt(4), fifth);
    EXPECT_EQ(presenterAt(0), first);

    // An app no longer pending leaves the list and takes its row with it.
    listPending(numbered(3));
    EXPECT_EQ(shown(), numbered(3));
    // From this point `fifth` must not be used, as the presenter it points to has gone with its
    // app.
    EXPECT_EQ(panel.rowFor(u"app5"_s), nullptr);
    EXPECT_EQ(presenterAt(0), first);
}

TEST_F(MenuBarPanel, CriticalCardLeadsWithTheNotesOrTheVersion)
{
    AppRecord fix = makeRecord(u"vault"_s, u"3.1"_s, UpdateSource::sparkle, u"Vault"_s);
    fix.update->isSecurityFix = true;
    // The security fix stands second in the list, so the card has to find it by its mark and not
    // by its position.
    listRecords(*model, {makeRecord(u"plain"_s, u"2.0"_s), fix});
    EXPECT_TRUE(panel.hasCritical());
    EXPECT_EQ(panel.criticalName(), u"Vault"_s);
    EXPECT_EQ(panel.criticalLine(), u"Its developer marks version 3.1 as critical."_s);
    fix.update->releaseNotesHTML = u"<ul><li>Closes a hole in sharing</li><li>Faster</li></ul>"_s;
    // The list holds its own copy of the record, so the notes added to `fix` reach the model only
    // when the list is given again.
    listRecords(*model, {fix});
    // The notes are read off the main thread: the card names the version until they are in.
    EXPECT_EQ(panel.criticalLine(), u"Its developer marks version 3.1 as critical."_s);
    QSignalSpy changed(&panel, &MenuBarPanelPresenter::changed);
    // wait() runs the event loop, which the text read on the other thread needs to get back to the
    // panel.
    ASSERT_TRUE(changed.wait());
    // The first list item becomes the line, without its tags, and the second one is left out.
    EXPECT_EQ(panel.criticalLine(), u"Closes a hole in sharing"_s);
    panel.installCritical();
    EXPECT_EQ(queue.calls, QStringList{u"updateApp vault"_s});
}

TEST_F(MenuBarPanel, LinksAskForTheirPageBeforeBringingTheWindow)
{
    QSignalSpy pageChanged(model.get(), &QuillmossModel::pendingPageChanged);
    panel.openTools();
    EXPECT_EQ(model->pendingPage(), SheetTab::Tools);
    panel.openHistory();
    EXPECT_EQ(model->pendingPage(), SheetTab::History);
    panel.openHistory();
    // Three page links give two signals, because asking for History a second time changes nothing.
    // The window is brought forward all the same.
    EXPECT_EQ(pageChanged.count(), 2);
    panel.openSettings();
    panel.openQuillmoss();
    panel.quit();
    // Six calls leave seven entries: openSettings brings the sheet first and then opens the
    // settings, which accounts for the fourth openSheet.
    EXPECT_EQ(shell, (QStringList{u"openSheet"_s, u"openSheet"_s, u"openSheet"_s, u"openSheet"_s, u"openSettings"_s,
                                  u"openSheet"_s, u"terminate"_s}));
}

TEST_F(MenuBarPanel, AutopilotSwitchAndDescriptionFollowTheLevel)
{
    struct Case {
        AutonomyLevel level;
        bool on;
        QString description;
    };
    // The switch has two states for three levels: securityOnly and everything both count as on,
    // and only the description tells them apart.
    const Case cases[] = {{AutonomyLevel::nothing, false, u"Nothing installs without you"_s},
                          {AutonomyLevel::securityOnly, true, u"Critical updates only"_s},
                          {AutonomyLevel::everything, true, u"Everything, quietly"_s}};
    for (const Case &c : cases) {
        model->setAutonomy(c.level);
        EXPECT_EQ(panel.autopilotOn(), c.on);
        EXPECT_EQ(panel.autopilotDescription(), c.description);
    }
    panel.setAutopilot(false);
    panel.setAutopilot(true);
    EXPECT_EQ(queue.calls, (QStringList{u"autoUpdates off"_s, u"autoUpdates on"_s}));
}

// A refresh while a scan runs would only be flagged; the button is disabled then.
TEST_F(MenuBarPanel, RefreshAsksForAFreshScanUnlessOneRuns)
{
    // The stored value serves as a trace: a refresh that goes ahead removes it, so its presence
    // afterwards tells whether refresh() did anything.
    defaults.setBool(u"acknowledgedUpdateVersions"_s, true);
    model->setPhase(Phase::scanning);
    panel.refresh();
    EXPECT_TRUE(defaults.value(u"acknowledgedUpdateVersions"_s).has_value());
    model->setPhase(Phase::ready);
    panel.refresh();
    EXPECT_FALSE(defaults.value(u"acknowledgedUpdateVersions"_s).has_value());
}
