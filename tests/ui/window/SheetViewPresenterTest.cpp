/*
 * Checks the rules of SheetViewPresenter without loading QML: two tests call its static functions,
 * and the others build a presenter with makePresenter over the fixture's model, defaults, clock,
 * move, shortcuts and hub. A test changes one of those shared objects or calls the presenter, then
 * reads the presenter's answers, its change signals and what it wrote to the model or the
 * defaults. Timed behaviour is driven by clock.advance, and drainEvents after it lets the waiting
 * work go on before the result is read. What is stored before makePresenter, or pending before
 * setOnScreen, matters, since several tests check what the presenter takes up at those two
 * moments.
 */
#include "WindowFixture.h"

#include "support/Eventually.h"
#include "support/LauncherEntryListener.h"

#include <QDBusConnection>
#include <QSignalSpy>

#include <optional>

namespace quillmoss::test {
namespace {

using namespace std::chrono_literals;

// Adds nothing to WindowFixture but a suite name of its own for the tests below.
class SheetView : public WindowFixture
{};

// Takes a QStringList so that a test can pass plain literals as well as QStringLiteral; the result
// compares as a set, so the order of the ids in an expectation does not matter.
IdSet idsOf(const QStringList &ids)
{
    return IdSet(ids.cbegin(), ids.cend());
}

TEST(SheetViewRules, MinimumHeightLeavesRoomForMenuBarAndDockWithinBounds)
{
    // The rows agree with the screen's height less 156, held between 640 and 860: 900 gives 744,
    // 700 would give 544 and is raised to 640, 1200 would give 1044 and is cut to 860. 796 and
    // 1016 land exactly on the two bounds. With no screen the answer is 704, the same as for a
    // height of 860.
    const struct {
        std::optional<int> screen;
        int expected;
    } cases[] = {{900, 744}, {700, 640}, {1200, 860}, {std::nullopt, 704}, {796, 640}, {1016, 860}};
    for (const auto &c : cases)
        EXPECT_EQ(SheetViewPresenter::minimumHeightFor(c.screen), c.expected) << c.screen.value_or(-1);
}

TEST(SheetViewRules, HeadlineCountsAsScrolledAwayOnlyPast190)
{
    // The limit itself still counts as not scrolled, and so does a negative offset, which a list
    // pulled down beyond its top reports.
    EXPECT_FALSE(SheetViewPresenter::pastHero(190));
    EXPECT_TRUE(SheetViewPresenter::pastHero(191));
    EXPECT_FALSE(SheetViewPresenter::pastHero(-40));
}

TEST_F(SheetView, OpensOnUpdatesWithFreshStateAndTheStoredSidebar)
{
    // Stored before the presenter is made, so the check below shows that it starts from the stored
    // value and not from a default of its own.
    defaults.setBool(QStringLiteral("sidebarCollapsed"), true);
    SheetViewPresenter &presenter = makePresenter();
    EXPECT_EQ(presenter.tab(), SheetTab::Updates);
    EXPECT_TRUE(presenter.sidebarCollapsed());
    EXPECT_FALSE(presenter.detail());
    EXPECT_FALSE(presenter.showsWhatsNew());
    EXPECT_EQ(presenter.compactBarTitle(), QStringLiteral("Updates"));

    // The way back: a change made through the presenter is written to the defaults at once, with
    // no separate save.
    presenter.setSidebarCollapsed(false);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("sidebarCollapsed")), false);
}

// The tile gets the pending count and the install progress, else the move import's, in steps
// of 0.02.
TEST_F(SheetView, DockTileShowsPendingCountAndQuantizedProgress)
{
    // Two pending ids give the count of 2 that every row below expects, whatever the progress
    // does.
    setPending({QStringLiteral("a"), QStringLiteral("b")});
    SheetViewPresenter &presenter = makePresenter();
    using Kind = MoveCenter::ItemState::Kind;
    // The expected values are already rounded to the step. The install row's 0.333 is 16.65 steps
    // of 0.02, so it becomes 17 steps, 0.34; one import of three done is 0.3333, or 16.67 steps,
    // and ends on the same 0.34. An empty expectation means that no progress is shown at all.
    const struct {
        const char *name;
        QList<UpdateJob> jobs;
        bool importing;
        std::optional<double> expected;
    } cases[] = {
        {"install at 0.333", {job("a", LoaderCellState::downloading, 370, 1000)}, false, 0.34},
        {"install beats the import", {job("a", LoaderCellState::installing)}, true, 0.9},
        {"import 1 of 3, no job", {}, true, 0.34},
        {"finished jobs only: the import", {job("a", LoaderCellState::installed)}, true, 0.34},
        {"neither", {}, false, std::nullopt},
    };
    // One presenter goes through all the rows, so each also checks the change from the row before
    // it, such as from a running install back to the import.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model->setJobs(c.jobs);
        // The same three import items in every row, one of them installed. Only the running flag
        // set below differs, so the last row shows that items left from an import that is not
        // running give no progress.
        move.setStates({{QStringLiteral("x"), {Kind::installed}},
                        {QStringLiteral("y"), {Kind::installing}},
                        {QStringLiteral("z"), {Kind::waiting}}});
        move.setIsRunning(c.importing);
        EXPECT_EQ(presenter.dockProgress(), c.expected);
        // Stops the test here when nothing was recorded, since back() on an empty container is
        // undefined.
        ASSERT_FALSE(launcher.empty());
        EXPECT_EQ(launcher.back().count, 2);
        EXPECT_EQ(launcher.back().progressVisible, c.expected.has_value());
        // The bar's value is compared only while a bar is expected; dereferencing the empty
        // optional of the last row would be undefined.
        if (c.expected) {
            EXPECT_DOUBLE_EQ(launcher.back().progress, *c.expected);
        }
    }
}

TEST_F(SheetView, ProgressWithinOneStepSendsTheLauncherNothingNew)
{
    // The updates travel over a real session bus here, unlike in the test above, which reads the
    // fixture's record of them. Without a bus the test stops at once with a hint and does not run
    // into the wait below.
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    // Listens for this process's own unique bus name, and is made before the tile so that the
    // first update is not missed.
    LauncherEntryListener listener(QDBusConnection::sessionBus().baseService());
    const std::unique_ptr<LauncherBadge> entry = LauncherBadge::launcherEntry();
    DockTile tile(*entry);
    setPending({QStringLiteral("a")});
    SheetViewPresenter &presenter = makePresenter(&tile);
    // The first two jobs differ by 5 of 1000, which moves the progress from 0.09 to 0.0945. In
    // steps of 0.02 these are 4.5 and 4.725, both rounded to 5, so the second call must send
    // nothing. The third job's 0.27 is 13.5 steps and rounds to 14, which is 0.28.
    model->setJobs({job("a", LoaderCellState::downloading, 100, 1000)});
    model->setJobs({job("a", LoaderCellState::downloading, 105, 1000)});
    model->setJobs({job("a", LoaderCellState::downloading, 300, 1000)});
    EXPECT_EQ(presenter.dockProgress(), 0.28);
    // The badge alone, then 0.1 (0.09 and 0.0945 share its step), then 0.28.
    ASSERT_TRUE(waitUntil([&] { return listener.updates.size() >= 3; }));
    // The wait ends as soon as three updates are in. One more round of events gives a surplus
    // fourth the chance to arrive, so that the exact count below can catch it.
    QCoreApplication::processEvents();
    ASSERT_EQ(listener.updates.size(), 3);
    EXPECT_FALSE(listener.updates[0].properties.value(QStringLiteral("progress-visible")).toBool());
    EXPECT_DOUBLE_EQ(listener.updates[1].properties.value(QStringLiteral("progress")).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(listener.updates[2].properties.value(QStringLiteral("progress")).toDouble(), 0.28);
}

TEST_F(SheetView, PreselectionFollowsThePendingListNotTheJobs)
{
    SheetViewPresenter &presenter = makePresenter();
    // A pick that matches nothing pending, made before the window appears, to show that the
    // appearance replaces the selection and does not add to it.
    presenter.setSelection(idsOf({QStringLiteral("stale")}));
    presenter.setOnScreen(true);
    EXPECT_TRUE(presenter.selection().isEmpty()) << "nothing pending preselects nothing";

    setPending({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(presenter.selection(), idsOf({"a", "b", "c"}));
    presenter.setSelection(idsOf({QStringLiteral("a"), QStringLiteral("b")}));
    // The pick held a and b; with d new in the list the selection becomes all four ids, so c,
    // which had been left out, is selected again.
    setPending({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    EXPECT_EQ(presenter.selection(), idsOf({"a", "b", "c", "d"})) << "a scan adding an update replaces a pick";

    presenter.setSelection(idsOf({QStringLiteral("a")}));
    // Neither call changes which ids are pending: the job only starts, and the records are handed
    // back as they were. Resetting the selection on any model signal would lose the user's pick
    // here.
    model->setJobs({job("b", LoaderCellState::downloading, 1, 10)});
    model->setRecords(model->records());
    EXPECT_EQ(presenter.selection(), idsOf({"a"})) << "a job's start and an unchanged scan keep the pick";

    // The finished job is followed by b's entry among the updated ids, which takes b off the
    // pending list. That is a change of the list, so the pick of a alone gives way to all that is
    // left: a, c and d.
    model->setJobs({job("b", LoaderCellState::installed)});
    model->setUpdatedIDs(idsOf({QStringLiteral("b")}));
    EXPECT_EQ(presenter.selection(), idsOf({"a", "c", "d"})) << "its success resets it";
}

TEST_F(SheetView, PageRequestsAndSwitchesResetWhatBelongsToThePage)
{
    SheetViewPresenter &presenter = makePresenter();
    presenter.setDetail(makeRecord(QStringLiteral("a")));
    // The requested page is the one already shown, so no tab change happens that could close the
    // detail; the request has to do it by itself. It is also used up, as the empty pendingPage
    // shows.
    model->setPendingPage(SheetTab::Updates);
    EXPECT_FALSE(presenter.detail()) << "a request for the shown page still closes the detail";
    EXPECT_FALSE(model->pendingPage());
    EXPECT_EQ(presenter.tab(), SheetTab::Updates);

    presenter.setTab(SheetTab::Apps);
    // Both values belong to the Apps page: a pick and an offset one past the limit of 190. The
    // switch to Ignored must clear the two together, or the next page would start with a foreign
    // pick and a compact bar.
    presenter.setIgnoreSelection(idsOf({QStringLiteral("a")}));
    presenter.setScrollOffset(191);
    EXPECT_TRUE(presenter.scrolledPastHero());
    presenter.setTab(SheetTab::Ignored);
    EXPECT_TRUE(presenter.ignoreSelection().isEmpty());
    EXPECT_FALSE(presenter.scrolledPastHero());

    EXPECT_FALSE(presenter.backupsPageSeen());
    // The page is reached by a request from the model and not by setTab, and still counts as seen,
    // both in the presenter and in the defaults.
    model->setPendingPage(SheetTab::Backups);
    EXPECT_EQ(presenter.tab(), SheetTab::Backups);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("backupsPageSeen")), true);
    // Leaving the page and coming back must not undo the seen mark.
    presenter.setTab(SheetTab::Tools);
    presenter.setTab(SheetTab::Backups);
    EXPECT_TRUE(presenter.backupsPageSeen());
}

TEST_F(SheetView, CompactBarTitlesAndTrailingByPage)
{
    SheetViewPresenter &presenter = makePresenter();
    // Of these pages, Apps and Updates are the ones with something at the bar's trailing end.
    const struct {
        SheetTab tab;
        const char *title;
        bool trailing;
    } cases[] = {{SheetTab::Apps, "Apps", true},        {SheetTab::Updates, "Updates", true},
                 {SheetTab::Ignored, "Ignored", false}, {SheetTab::Tools, "Tools", false},
                 {SheetTab::History, "History", false}, {SheetTab::Backups, "Backups", false}};
    for (const auto &c : cases) {
        presenter.setTab(c.tab);
        EXPECT_EQ(presenter.compactBarTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(presenter.compactBarHasTrailing(), c.trailing) << c.title;
    }
}

TEST_F(SheetView, FirstScanShowsOnlyWithoutRecords)
{
    SheetViewPresenter &presenter = makePresenter();
    // In the firstScan phase the view shows even though a record exists. In the scanning phase it
    // depends on the records: shown while there are none, hidden once there is one. An empty list
    // alone is not enough, as the ready and allClear rows show.
    const struct {
        QuillmossModel::Phase phase;
        bool records;
        bool expected;
    } cases[] = {{QuillmossModel::Phase::firstScan, true, true},
                 {QuillmossModel::Phase::scanning, false, true},
                 {QuillmossModel::Phase::scanning, true, false},
                 {QuillmossModel::Phase::ready, false, false},
                 {QuillmossModel::Phase::allClear, false, false}};
    for (const auto &c : cases) {
        // Records and phase are both set anew for each row, so no row leans on what the one before
        // left behind.
        model->setRecords(c.records ? QList<AppRecord>{makeRecord(QStringLiteral("a"))} : QList<AppRecord>{});
        model->setPhase(c.phase);
        EXPECT_EQ(presenter.showsFirstScan(), c.expected) << int(c.phase) << c.records;
    }
}

// The permission banner and the rollback show on every page; the two cards only on Updates.
TEST_F(SheetView, StackAbovePageByPage)
{
    SheetViewPresenter &presenter = makePresenter();
    EXPECT_FALSE(presenter.showsResultSharingCard());
    // Attached before the question becomes due, so that the signal raised by that change is
    // counted.
    QSignalSpy areaChanged(&presenter, &SheetViewPresenter::pageAreaChanged);
    makeSharingQuestionDue();
    EXPECT_FALSE(areaChanged.isEmpty()) << "the unsignalled answer is asked again when its input signals";
    model->setPermissionRecoveryRequested(true);
    // Three ids to ignore and two id and version pairs make the import count of 5 expected below.
    model->setMacUpdaterOffer(MacUpdaterImport::Plan{
        idsOf({"a", "b", "c"}),
        {{QStringLiteral("d"), QStringLiteral("1")}, {QStringLiteral("e"), QStringLiteral("2")}}});
    model->setRollbackJob(RollbackJob{QStringLiteral("r"), QStringLiteral("Rolled")});

    // Lists what the presenter says is shown, as one string, so a single comparison also catches a
    // part that should be absent. The order of the parts is this function's own and says nothing
    // about their order on screen.
    const auto stack = [&] {
        QStringList shown;
        if (presenter.showsPermissionBanner())
            shown << QStringLiteral("banner");
        if (presenter.showsResultSharingCard())
            shown << QStringLiteral("sharing");
        if (presenter.showsImportCard())
            shown << QStringLiteral("import %1").arg(presenter.importCount());
        if (presenter.showsRollback())
            shown << QStringLiteral("rollback ") + presenter.rollbackAppName();
        return shown.join(u", ");
    };
    EXPECT_EQ(stack(), QStringLiteral("banner, sharing, import 5, rollback Rolled"));
    for (const SheetTab tab :
         {SheetTab::Apps, SheetTab::Ignored, SheetTab::Tools, SheetTab::History, SheetTab::Backups}) {
        presenter.setTab(tab);
        EXPECT_EQ(stack(), QStringLiteral("banner, rollback Rolled")) << int(tab);
    }
}

TEST_F(SheetView, CardAnswersChangeTheModelAndTheCardLeaves)
{
    SheetViewPresenter &presenter = makePresenter();
    // One id to ignore and no versions, enough to tell a declined import from an accepted one by
    // looking for a in the ignored ids.
    const MacUpdaterImport::Plan plan{idsOf({"a"}), {}};
    model->setMacUpdaterOffer(plan);
    QSignalSpy layout(&presenter, &SheetViewPresenter::pageAreaChanged);
    // Declining still records that the question was asked and drops the offer, but leaves the
    // ignored ids alone.
    presenter.answerMacUpdaterImport(false);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("macUpdaterImportAsked")), true);
    EXPECT_FALSE(model->macUpdaterOffer());
    EXPECT_FALSE(presenter.showsImportCard());
    EXPECT_FALSE(model->ignoredIDs().contains(QStringLiteral("a")));
    EXPECT_FALSE(layout.isEmpty());

    // Removed so that the last check on this key can pass only if accepting writes it again; the
    // value left by the refusal would hide a missing write.
    defaults.remove(QStringLiteral("macUpdaterImportAsked"));
    model->setMacUpdaterOffer(plan);
    presenter.answerMacUpdaterImport(true);
    EXPECT_TRUE(model->ignoredIDs().contains(QStringLiteral("a")));
    EXPECT_EQ(defaults.boolValue(QStringLiteral("macUpdaterImportAsked")), true);

    // One answer sets two things: the choice to share, and the fact that the question was asked.
    presenter.answerResultSharing(true);
    EXPECT_TRUE(model->shareUpdateResults());
    EXPECT_TRUE(model->resultSharingAsked());

    model->setPermissionRecoveryRequested(true);
    presenter.dismissPermissionBanner();
    EXPECT_FALSE(presenter.showsPermissionBanner());
}

TEST_F(SheetView, UndoDismissesTheNoticeBeforeItRuns)
{
    SheetViewPresenter &presenter = makePresenter();
    // Starts with a text so that an undo that never runs is told apart from one that finds no
    // notice; an optional that began empty would pass either way.
    std::optional<QString> noticeWhenUndone = QStringLiteral("unset");
    model->showCompletionNotice(QStringLiteral("Ignored a."), {}, [&]() -> QCoro::Task<void> {
        noticeWhenUndone = model->completionNotice();
        co_return;
    });
    EXPECT_TRUE(presenter.showsCompletionToast());
    EXPECT_TRUE(presenter.completionHasUndo());
    // The undo is a coroutine, so events are drained before its result is read. It looks at the
    // model's notice while it runs, and finding none shows that the notice was taken away first.
    presenter.undoCompletion();
    drainEvents();
    EXPECT_EQ(noticeWhenUndone, std::nullopt);
    EXPECT_FALSE(presenter.showsCompletionToast());

    // A notice without an undo: asking to undo it runs nothing, but still takes the toast away.
    model->showCompletionNotice(QStringLiteral("Done."), {});
    EXPECT_FALSE(presenter.completionHasUndo());
    presenter.undoCompletion();
    EXPECT_FALSE(presenter.showsCompletionToast());
}

TEST_F(SheetView, PillLayoutCountsThePickAgainstTheIgnoredApps)
{
    SheetViewPresenter &presenter = makePresenter();
    model->setPhase(QuillmossModel::Phase::ready);
    // Only b is ignored. Of the pick a, b and c made below, a and c can therefore be ignored and b
    // restored, which gives ignore 2 and restore 1.
    model->setIgnoredIDs(idsOf({QStringLiteral("b")}));
    EXPECT_FALSE(presenter.pillLayout().working);
    // Counts from here on, so the page switch and the pick below may raise one signal between
    // them.
    QSignalSpy changed(&presenter, &SheetViewPresenter::pillLayoutChanged);
    presenter.setTab(SheetTab::Apps);
    presenter.setIgnoreSelection(idsOf({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(presenter.pillLayout(), (PillLayout{.working = true, .selecting = true, .ignore = 2, .restore = 1}));
    EXPECT_EQ(changed.size(), 1);
    model->setIgnoredIDs(idsOf({QStringLiteral("b")}));
    EXPECT_EQ(changed.size(), 1) << "an unchanged layout does not animate";
}

TEST_F(SheetView, PendingShowUpdatesRunsOnceOnAppearance)
{
    shortcuts.setPendingAction(ShortcutAction::showUpdates);
    SheetViewPresenter &presenter = makePresenter();
    // Moves away from Updates first; the presenter opens on that page, so without this the check
    // after the appearance would prove nothing.
    presenter.setTab(SheetTab::Tools);
    presenter.setOnScreen(true);
    EXPECT_EQ(presenter.tab(), SheetTab::Updates);
    EXPECT_FALSE(shortcuts.pendingAction());
    // A second appearance with the action already taken must leave the page where the user put it.
    presenter.setTab(SheetTab::Tools);
    presenter.setOnScreen(false);
    presenter.setOnScreen(true);
    EXPECT_EQ(presenter.tab(), SheetTab::Tools);

    // Through the counter: performed each time, and left pending.
    shortcuts.setPendingAction(ShortcutAction::clearSelection);
    // The toast's counter serves as the measure of how often the action ran: two announcements
    // raise it by 2, although the same action stays pending throughout.
    const qint64 toastBefore = shortcuts.toastID();
    shortcuts.announceAction();
    shortcuts.announceAction();
    EXPECT_EQ(shortcuts.toastID(), toastBefore + 2) << "performed twice";
    EXPECT_EQ(shortcuts.pendingAction(), ShortcutAction::clearSelection);
    shortcuts.setPendingAction(ShortcutAction::showApps);
    presenter.setOnScreen(false);
    presenter.setOnScreen(true);
    EXPECT_EQ(presenter.tab(), SheetTab::Tools) << "only showUpdates waits for an appearance";
}

TEST_F(SheetView, WhatsNewOpensAfterAPauseAndEveryCloseMarksItSeen)
{
    SheetViewPresenter &presenter = makePresenter();
    presenter.setOnScreen(true);
    // The pause is 600 ms: at 599 the sheet is still closed, and one more millisecond opens it.
    clock.advance(599ms);
    drainEvents();
    EXPECT_FALSE(presenter.showsWhatsNew());
    clock.advance(1ms);
    drainEvents();
    EXPECT_TRUE(presenter.showsWhatsNew());
    presenter.setShowsWhatsNew(false);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("whatsNewSeenVersion")), QStringLiteral("1.5.2"));

    // A new appearance would start the pause again, and 1 s is longer than the pause, so the sheet
    // staying closed comes from the stored version.
    presenter.setOnScreen(false);
    presenter.setOnScreen(true);
    clock.advance(1s);
    drainEvents();
    EXPECT_FALSE(presenter.showsWhatsNew()) << "seen";

    // Asked for through the hub, the sheet opens at once, with no pause and although this version
    // was already seen.
    hub.post(QStringLiteral("showWhatsNew"));
    EXPECT_TRUE(presenter.showsWhatsNew());
    // Cleared so that the check at the end can pass only if this later close stores the version
    // again.
    defaults.remove(QStringLiteral("whatsNewSeenVersion"));
    presenter.closeDetail();
    presenter.setShowsWhatsNew(false);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("whatsNewSeenVersion")), QStringLiteral("1.5.2"));
}

// One sheet is in front at a time: the move import over the problem report, the report over the
// detail it was opened from, What's New only over a bare page; closing the front one shows the
// one beneath, and each change is told once.
TEST_F(SheetView, TheSheetInFrontFollowsWhatIsOpen)
{
    using Sheet = SheetViewPresenter::Sheet;
    // Gives showDetailOfId below an id from the pending list to open.
    setPending({QStringLiteral("a")});
    SheetViewPresenter &presenter = makePresenter();
    QSignalSpy changed(&presenter, &SheetViewPresenter::sheetChanged);
    EXPECT_EQ(presenter.sheet(), Sheet::None);
    presenter.setShowsWhatsNew(true);
    EXPECT_EQ(presenter.sheet(), Sheet::WhatsNew);
    presenter.showDetailOfId(QStringLiteral("a"));
    EXPECT_EQ(presenter.sheet(), Sheet::Detail);
    // Reports the record whose detail is open, and the detail is not closed for it; closing the
    // report later must bring it back.
    model->setReportingRecord(presenter.detail());
    EXPECT_EQ(presenter.sheet(), Sheet::Report);
    MoveFile file;
    file.macName = QStringLiteral("Old Mac");
    // The file and the presented flag are two separate changes, yet the count below allows a
    // single sheet change for both.
    move.setPending(file);
    move.setIsPresented(true);
    EXPECT_EQ(presenter.sheet(), Sheet::MoveImport);
    // Four changes so far: What's New, the detail, the report and the move import. Closing them
    // one by one adds four more, which makes the 8 checked at the end.
    EXPECT_EQ(changed.size(), 4);

    presenter.closeMoveImport();
    EXPECT_EQ(presenter.sheet(), Sheet::Report);
    presenter.closeReport();
    EXPECT_EQ(presenter.sheet(), Sheet::Detail) << "the detail lay open beneath the report";
    presenter.closeDetail();
    EXPECT_EQ(presenter.sheet(), Sheet::WhatsNew);
    presenter.closeWhatsNew();
    EXPECT_EQ(presenter.sheet(), Sheet::None);
    EXPECT_EQ(changed.size(), 8);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("whatsNewSeenVersion")), QStringLiteral("1.5.2"));
}

TEST_F(SheetView, CancelledWhatsNewWaitStillOpensTheSheet)
{
    SheetViewPresenter &presenter = makePresenter();
    presenter.setOnScreen(true);
    // Only 100 ms of the 600 ms pause pass and the clock is not moved again, so the sheet can open
    // only because leaving the screen ends the wait early and what follows the wait still runs.
    clock.advance(100ms);
    presenter.setOnScreen(false);
    EXPECT_TRUE(eventually([&] { return presenter.showsWhatsNew(); }));
}

// The wait and the sequences hold the presenter weakly: once it is gone they end without
// touching it (run under the address sanitizer to see a use after free).
TEST_F(SheetView, DestroyedWithWorkPendingEndsCleanly)
{
    // Three pieces of work are under way when the presenter goes: the pause before What's New,
    // begun by the appearance, and the handling of the scroll id and of the highlight. The 300 ms
    // passed before the reset leave the pause unfinished.
    setPending({QStringLiteral("a")});
    makePresenter().setOnScreen(true);
    model->setRevealScrollID(QStringLiteral("a:behind:a"));
    model->setHighlightedUpdateID(QStringLiteral("a"));
    clock.advance(300ms);
    drainEvents();
    presenter.reset();
    // Long enough for the What's New pause to run out after the presenter is gone; the clock must
    // then have no one left waiting.
    clock.advance(5s);
    drainEvents();
    EXPECT_EQ(clock.waiting(), 0);
    EXPECT_EQ(model->revealScrollID(), QStringLiteral("a:behind:a")) << "nothing left to clear it";
    EXPECT_EQ(model->highlightedUpdateID(), QStringLiteral("a"));
    // Has no check of its own: a notice posted now must not reach the destroyed presenter.
    hub.post(QStringLiteral("showWhatsNew"));
}

TEST_F(SheetView, RescanForcesAScanWithTheCataloguesItHas)
{
    SheetViewPresenter &presenter = makePresenter();
    // Marks a scan as just done, which could be a reason to skip the next one; the forced rescan
    // must go through all the same.
    model->setLastScan(clock.now());
    model->setRecords({makeRecord(QStringLiteral("a"))});
    // Runs the coroutine to its end, so the recorded checks are complete when they are counted.
    QCoro::waitFor(presenter.rescan());
    ASSERT_EQ(checks.size(), 1u) << "a scan a moment ago does not hold a forced one back";
    EXPECT_FALSE(checks[0].freshCatalog);
}

TEST_F(SheetView, FocusSearchPostsItsNotice)
{
    SheetViewPresenter &presenter = makePresenter();
    // Counted right after the call, with no events drained, so the notice has to reach its
    // observers before postFocusSearch returns.
    int heard = 0;
    QObject listener;
    hub.observe(QStringLiteral("focusInventorySearch"), &listener, [&] { ++heard; });
    presenter.postFocusSearch();
    EXPECT_EQ(heard, 1);
}

} // namespace
} // namespace quillmoss::test
