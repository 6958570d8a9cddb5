/*
 * Drives the page's presenter without a view: a test fills the fixture's model, history and clock,
 * builds a page with makePage, then reads the presenter's getters or counts its signals. Rules
 * that choose one of several outcomes run as tables of cases, and each row builds a page of its
 * own, since a page remembers what it has seen. The model outlives those pages, so a row has to
 * set again what an earlier row may have changed. Scans run asynchronously: a test that starts one
 * fills checkRecords with the answer first, calls drainEvents afterwards and counts the scans in
 * checks.
 */
#include "UpdatesPageFixture.h"

#include "support/Eventually.h"
#include "ui/pages/HeroPresenter.h"

#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

using Content = UpdatesPagePresenter::Content;

// Reduces the hero's line entries to their texts, so one comparison covers the number, order and
// wording of the parts.
QStringList partTexts(const HeroPresenter &hero)
{
    QStringList texts;
    for (const HeroLineEntry &part : hero.lineEntries())
        texts.append(part.text);
    return texts;
}

class UpdatesPage : public UpdatesPageFixture
{};

} // namespace

TEST_F(UpdatesPage, HeadlineFollowsTheFirstMatchingRow)
{
    // In these rows the hero fills either the subline or the parts, so an empty value is an
    // expectation too: the other form must not appear beside it.
    struct Case {
        const char *name;
        QuillmossModel::Phase phase;
        QList<AppRecord> records;
        ProgressPair progress;
        QString lead, scribbled, subline;
        QStringList parts;
    };
    // Scan progress is the headline only while there are no records: the rescan with one pending
    // record keeps "1 app" although its progress is {0, 1}. A total of zero counts as one, so {0,
    // 0} reads "0 of 1 app read", and the noun follows the total, as in "2 of 5 apps read".
    // Pending updates come before failed checks, and failed checks before the all-clear text. The
    // count covers pending records alone: three records with two pending give "2 apps".
    const QList<Case> cases = {
        {"first scan before a total",
         QuillmossModel::Phase::firstScan,
         {},
         {0, 0},
         "Reading",
         "your apps.",
         "0 of 1 app read",
         {}},
        {"first scan counting",
         QuillmossModel::Phase::firstScan,
         {},
         {2, 5},
         "Reading",
         "your apps.",
         "2 of 5 apps read",
         {}},
        {"a rescan without records",
         QuillmossModel::Phase::scanning,
         {},
         {1, 3},
         "Reading",
         "your apps.",
         "1 of 3 apps read",
         {}},
        {"pending",
         QuillmossModel::Phase::ready,
         {pending("a"), pending("b"), makeRecord("c")},
         {},
         "2 apps",
         "can update.",
         "2 waiting · none critical",
         {}},
        {"pending hides failed checks",
         QuillmossModel::Phase::ready,
         {pending("a"), failedCheck("f")},
         {},
         "1 app",
         "can update.",
         "1 waiting · none critical",
         {}},
        {"a rescan keeps its records",
         QuillmossModel::Phase::scanning,
         {pending("a")},
         {0, 1},
         "1 app",
         "can update.",
         "1 waiting · none critical",
         {}},
        {"all up to date",
         QuillmossModel::Phase::allClear,
         {makeRecord("a"), makeRecord("b"), makeRecord("c")},
         {},
         "Everything is",
         "up to date.",
         "",
         {"3 apps scanned"}},
        {"failed checks only",
         QuillmossModel::Phase::ready,
         {makeRecord("a"), failedCheck("f")},
         {},
         "Some apps",
         "weren’t checked.",
         "",
         {"1 app couldn’t be checked", "The rest are up to date"}},
    };
    for (const Case &c : cases) {
        // Phase, progress and records are in place before the page exists, so a row tests what a
        // page shows from its start and not how it reacts to a change.
        model->setPhase(c.phase);
        model->setScanProgress(c.progress);
        list(c.records);
        const auto page = makePage();
        const HeroPresenter &hero = page->hero();
        EXPECT_EQ(hero.lead(), c.lead) << c.name;
        EXPECT_EQ(hero.scribbled(), c.scribbled) << c.name;
        EXPECT_EQ(hero.subline(), c.subline) << c.name;
        EXPECT_EQ(partTexts(hero), c.parts) << c.name;
        // The draw-in belongs to a page that watched its pending updates run out. No page here
        // does, so even the all-clear headline appears without it.
        EXPECT_FALSE(page->heroDrawsIn()) << c.name;
    }
}

TEST_F(UpdatesPage, HeadlineLinksRevealTheUncheckedAppsOrOpenTheAppsPage)
{
    // With failed checks beside a good record the line has two parts: index 0 reveals the
    // unchecked apps, index 1 opens the Apps page.
    list({makeRecord("a"), failedCheck("f1"), failedCheck("f2")});
    const auto page = makePage();
    QSignalSpy toApps(page.get(), &UpdatesPagePresenter::goToAppsRequested);

    page->activateHeroPart(0);
    // Revealing goes through the model, which keeps both the IDs and the tab to open. The page's
    // own signal stays quiet, or the Apps page would be requested twice.
    EXPECT_EQ(model->revealedIDs(), (IdSet{"f1", "f2"}));
    EXPECT_EQ(model->pendingPage(), SheetTab::Apps);
    EXPECT_EQ(toApps.count(), 0);
    page->activateHeroPart(1);
    EXPECT_EQ(toApps.count(), 1);

    list({makeRecord("a")});
    // The IDs revealed above are still in the model. Without this reset the check for an empty set
    // below would fail on them. The line now has one part, so index 0 no longer reveals anything
    // but opens the Apps page.
    model->setRevealedIDs({});
    page->activateHeroPart(0);
    EXPECT_EQ(toApps.count(), 2);
    EXPECT_TRUE(model->revealedIDs().isEmpty());
    page->activateHeroPart(1);
    EXPECT_EQ(toApps.count(), 2) << "a part the line does not have";
}

TEST_F(UpdatesPage, SublineWeighsCountsAndFlagsThePendingUpdates)
{
    struct Case {
        const char *name;
        QList<AppRecord> records;
        QString subline;
    };
    // Known sizes replace the waiting count and are summed in decimal units: 1'000'000 + 500'000
    // gives "1.5 MB", and a record without a size adds nothing. The App Store count is named
    // beside a size, or alone when every update comes from the store; a mixed list without sizes
    // just says how many wait. Security fixes count twice, once as waiting and once as critical,
    // so one of each kind gives "2 waiting · 1 critical".
    const QList<Case> cases = {
        {"no sizes, store or security", {pending("a"), pending("b"), pending("c")}, "3 waiting · none critical"},
        {"all from the store without sizes",
         {pending("a", {}, UpdateSource::macAppStore), pending("b", {}, UpdateSource::macAppStore)},
         "2 from the App Store · none critical"},
        {"some from the store without sizes",
         {pending("a", {}, UpdateSource::macAppStore), pending("b")},
         "2 waiting · none critical"},
        {"sizes and the store",
         {pending("a", 1'000'000), pending("b", 500'000), pending("c", {}, UpdateSource::macAppStore)},
         "1.5 MB · 1 from the App Store · none critical"},
        {"sizes alone", {pending("a", 1'000'000), pending("b")}, "1 MB · none critical"},
        {"one security fix", {pending("a"), securityFix("s")}, "2 waiting · 1 critical"},
        {"two security fixes", {securityFix("s1"), securityFix("s2")}, "2 waiting · 2 critical"},
    };
    for (const Case &c : cases) {
        list(c.records);
        const auto page = makePage();
        // The getter and the hero must agree here because updates are pending; during a first scan
        // the hero's subline counts the apps read instead.
        EXPECT_EQ(page->pendingSubline(), c.subline) << c.name;
        EXPECT_EQ(page->hero().subline(), c.subline) << c.name;
    }
}

TEST_F(UpdatesPage, ContentIsTheFirstMatchingRow)
{
    struct Case {
        const char *name;
        QuillmossModel::Phase phase;
        QList<AppRecord> records;
        bool recentEntries;
        Content content;
        QString title, glyph, actionTitle;
    };
    // The rows overlap on purpose to fix the order of precedence: first scan, pending updates,
    // failed checks, recent updates, then nothing waiting. The failed-checks row has recent
    // entries as well, for example, and must still offer "Check again". Title, glyph and action
    // stay empty wherever a table or the recent updates fill the page. A lone security update
    // still counts as table content.
    const QList<Case> cases = {
        {"first scan",
         QuillmossModel::Phase::firstScan,
         {},
         true,
         Content::firstScan,
         "Reading version numbers.",
         "reading",
         ""},
        {"pending", QuillmossModel::Phase::ready, {pending("a"), failedCheck("f")}, true, Content::table, "", "", ""},
        {"a lone security update", QuillmossModel::Phase::ready, {securityFix("s")}, false, Content::table, "", "", ""},
        {"failed checks",
         QuillmossModel::Phase::ready,
         {makeRecord("a"), failedCheck("f")},
         true,
         Content::checkFailed,
         "The check didn’t get an answer.",
         "search",
         "Check again"},
        {"recent updates", QuillmossModel::Phase::ready, {makeRecord("a")}, true, Content::recentUpdates, "", "", ""},
        {"nothing at all",
         QuillmossModel::Phase::ready,
         {makeRecord("a")},
         false,
         Content::nothingWaiting,
         "Nothing waiting.",
         "clear",
         "View all apps"},
    };
    for (const Case &c : cases) {
        model->setPhase(c.phase);
        list(c.records);
        // Entries are assigned in each row, even when empty, because the history carries over from
        // the row before. One hour old is recent enough to be listed.
        history->setEntries(c.recentEntries ? QList<HistoryEntry>{updated("a", 3600)} : QList<HistoryEntry>{});
        const auto page = makePage();
        EXPECT_EQ(page->content(), c.content) << c.name;
        EXPECT_EQ(page->emptyTitle(), c.title) << c.name;
        EXPECT_EQ(page->emptyGlyph(), c.glyph) << c.name;
        EXPECT_EQ(page->emptyActionTitle(), c.actionTitle) << c.name;
        if (c.content == Content::nothingWaiting) {
            EXPECT_EQ(page->emptyTick(), 1) << "a page that never saw pending updates";
        }
    }
}

TEST_F(UpdatesPage, EmptyStateButtonsScanAgainOrOpenTheAppsPage)
{
    list({makeRecord("a"), failedCheck("f")});
    // With the last scan dated now, a further scan shows that the button does not wait for the
    // earlier result to grow old.
    model->setLastScan(clock.now());
    // The coming scan answers without "f", so the failed check disappears and the same page moves
    // on to nothingWaiting.
    checkRecords = {makeRecord("a")};
    const auto page = makePage();
    QSignalSpy toApps(page.get(), &UpdatesPagePresenter::goToAppsRequested);

    page->emptyAction();
    drainEvents();
    EXPECT_EQ(checks.size(), 1u);
    EXPECT_EQ(toApps.count(), 0);
    // emptyAction picks its effect from the content at the time of the call, so the second press
    // means something else only if this holds.
    ASSERT_EQ(page->content(), Content::nothingWaiting);
    page->emptyAction();
    EXPECT_EQ(toApps.count(), 1);
    EXPECT_EQ(checks.size(), 1u);
}

TEST_F(UpdatesPage, ALoneSecurityUpdateIsThePosterOverAnEmptyTable)
{
    AppRecord fix = securityFix("s");
    // The notes begin with two line feeds: the poster's subline has to skip the empty lines, stop
    // at the next line feed and keep the tags.
    fix.update->releaseNotesHTML = QStringLiteral("\n\nCloses a hole in <b>sync</b>.\nMore.");
    list({fix});
    const auto page = makePage();

    // The poster takes its update out of the table but not out of the pending ones, so an empty
    // table does not make the page say that nothing waits.
    EXPECT_TRUE(page->showsPoster());
    EXPECT_FALSE(page->nothingWaiting());
    EXPECT_TRUE(page->tableRecords().isEmpty());
    EXPECT_EQ(page->posterID(), "s");
    EXPECT_EQ(page->posterSubline(), "Closes a hole in <b>sync</b>.");
    EXPECT_EQ(page->posterIconPath(), fix.app.path.toLocalFile());

    // The page already built follows the new records: the poster's update is left out from the
    // middle and the others keep their order.
    list({pending("a"), fix, pending("b")});
    EXPECT_EQ(recordIDs(page->tableRecords()), (QStringList{"a", "b"}));
}

TEST_F(UpdatesPage, PosterHighlightFollowsTheModel)
{
    list({pending("a"), securityFix("s")});
    const auto page = makePage();
    QSignalSpy changed(page.get(), &UpdatesPagePresenter::posterChanged);
    EXPECT_FALSE(page->posterHighlighted());
    model->setHighlightedUpdateID(QStringLiteral("a"));
    EXPECT_FALSE(page->posterHighlighted());
    model->setHighlightedUpdateID(QStringLiteral("s"));
    EXPECT_TRUE(page->posterHighlighted());
    model->setHighlightedUpdateID(std::nullopt);
    EXPECT_FALSE(page->posterHighlighted());
    // One signal at least for each of the three changes, including the first, which highlights
    // another app. A lower bound leaves room for extra emissions.
    EXPECT_GE(changed.count(), 3);
}

// A view redraws what a signal names, so a change of the model must name every part it moves
// and leave the others quiet: a banner that comes and goes must not rebuild the table.
TEST_F(UpdatesPage, EachChangeOfTheModelTellsOnlyThePartsItMoves)
{
    using Signal = void (UpdatesPagePresenter::*)();
    // The names told are gathered in this order, so the expected lists below must keep to it.
    const QList<std::pair<const char *, Signal>> parts{{"headline", &UpdatesPagePresenter::headlineChanged},
                                                       {"scan", &UpdatesPagePresenter::scanChanged},
                                                       {"content", &UpdatesPagePresenter::contentChanged},
                                                       {"error", &UpdatesPagePresenter::errorChanged},
                                                       {"poster", &UpdatesPagePresenter::posterChanged}};
    struct Case {
        const char *name;
        std::function<void(QuillmossModel &)> change;
        QStringList told;
    };
    const QList<Case> cases{
        {"an error", [](QuillmossModel &m) { m.setLastError(QStringLiteral("Offline")); }, {"error"}},
        {"a terminal command", [](QuillmossModel &m) { m.setLastTerminalCommand(QStringLiteral("brew")); }, {"error"}},
        {"the highlight", [](QuillmossModel &m) { m.setHighlightedUpdateID(QStringLiteral("s")); }, {"poster"}},
        {"the scan's progress",
         [](QuillmossModel &m) {
             m.setScanProgress({1, 4});
         },
         {"headline", "scan", "content"}},
        {"the phase",
         [](QuillmossModel &m) { m.setPhase(QuillmossModel::Phase::scanning); },
         {"headline", "scan", "content"}},
        {"the ignored apps",
         [](QuillmossModel &m) { m.setIgnoredIDs({QStringLiteral("a")}); },
         {"headline", "content", "poster"}},
    };
    for (const Case &c : cases) {
        // Everything up to the spies is preparation. The page is built and the spies are attached
        // after these resets, so only the row's own change is recorded. The resets also make it a
        // real change: setting the phase to scanning starts from ready.
        list({pending("a"), securityFix("s")});
        model->setLastError(std::nullopt);
        model->setLastTerminalCommand(std::nullopt);
        model->setHighlightedUpdateID(std::nullopt);
        model->setIgnoredIDs({});
        model->setPhase(QuillmossModel::Phase::ready);
        const auto page = makePage();
        // A QSignalSpy is a QObject and cannot be copied or moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const auto &part : parts)
            spies.push_back(std::make_unique<QSignalSpy>(page.get(), part.second));
        c.change(*model);
        QStringList told;
        for (qsizetype at = 0; at < parts.size(); ++at) {
            // Spies and parts share an index. How often a signal fired does not matter, only
            // whether it did.
            if (!spies[at]->isEmpty())
                told.append(QString::fromLatin1(parts[at].first));
        }
        EXPECT_EQ(told, c.told) << c.name;
    }
}

TEST_F(UpdatesPage, InstallingThePosterQueuesItsApp)
{
    list({pending("a"), securityFix("s")});
    const auto page = makePage();
    page->installPoster();
    // The ordinary pending update beside the poster must stay out of the queue.
    EXPECT_EQ(jobIDsOf(*model), QStringList{"s"});
}

TEST_F(UpdatesPage, OnceUpdatesWereSeenTheEmptyPageDrawsItsFinish)
{
    for (const bool reduce : {false, true}) {
        reduceMotion = reduce;
        // An update one minute old would normally bring up the recent updates, so nothingWaiting
        // further down can only come from the page's memory of pending ones.
        history->setEntries({updated("a", 60)});
        list({pending("a")});
        const auto page = makePage();
        EXPECT_TRUE(page->sawPending());
        EXPECT_EQ(page->content(), Content::table);

        list({makeRecord("a")});
        EXPECT_EQ(page->content(), Content::nothingWaiting) << "not the recent updates, after seeing pending ones";
        // The tick starts at 0 when it is to be drawn. With reduced motion it is complete at once,
        // and the headline does not draw in either.
        EXPECT_EQ(page->emptyTick(), reduce ? 1 : 0);
        EXPECT_EQ(page->heroDrawsIn(), !reduce);
        EXPECT_EQ(page->hero().scribbled(), "up to date.");

        // The same model and history give another result on a new page, as the memory lives in the
        // page and not in the model.
        const auto next = makePage();
        EXPECT_FALSE(next->sawPending()) << "a new page starts afresh";
        EXPECT_EQ(next->content(), Content::recentUpdates);
        EXPECT_FALSE(next->heroDrawsIn());
    }
}

TEST_F(UpdatesPage, FlagsRememberWhatThePageSaw)
{
    // The phase has to be set before the page is built, because the page notes the first scan it
    // finds at its start.
    model->setPhase(QuillmossModel::Phase::firstScan);
    const auto page = makePage();
    EXPECT_TRUE(page->sawFirstScan());
    EXPECT_FALSE(page->sawPending());
    EXPECT_TRUE(page->tableStaggersIn());

    list({pending("a")});
    EXPECT_FALSE(page->sawPending()) << "pending records during the first scan do not count";
    // The phase alone changes here. The record listed earlier starts to count without being listed
    // again.
    model->setPhase(QuillmossModel::Phase::ready);
    EXPECT_TRUE(page->sawPending());
    EXPECT_TRUE(page->sawFirstScan()) << "never returns to false";

    // The motion setting is consulted at the time of reading, so the answer of an existing page
    // changes with it and changes back.
    reduceMotion = true;
    EXPECT_FALSE(page->tableStaggersIn());
    reduceMotion = false;
    const auto later = makePage();
    EXPECT_FALSE(later->sawFirstScan());
    EXPECT_FALSE(later->tableStaggersIn());
}

TEST_F(UpdatesPage, WithoutRecordsTheHeroStartsOneForcedScan)
{
    for (const bool withRecords : {false, true}) {
        checks.clear();
        model->setRecords(withRecords ? QList<AppRecord>{makeRecord("a")} : QList<AppRecord>{});
        // A scan dated now makes the one expected scan a forced one. The second pass differs only
        // in having a record, and then the hero must start none.
        model->setLastScan(clock.now());
        checkRecords = {makeRecord("a")};
        const auto page = makePage();
        page->heroAppeared();
        drainEvents();
        EXPECT_EQ(checks.size(), withRecords ? 0u : 1u) << withRecords;
    }
}

TEST_F(UpdatesPage, CheckAgainScansEvenRightAfterAScan)
{
    list({makeRecord("a"), failedCheck("f")});
    model->setLastScan(clock.now());
    // "f" comes back as checked this time, which is what moves the page off checkFailed.
    checkRecords = {makeRecord("a"), makeRecord("f")};
    const auto page = makePage();
    ASSERT_EQ(page->content(), Content::checkFailed);
    page->checkAgain();
    drainEvents();
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(page->content(), Content::nothingWaiting);
}

TEST_F(UpdatesPage, APageGoneBeforeItsScanEndsDoesNothingMore)
{
    list({makeRecord("a"), failedCheck("f")});
    checkRecords = {makeRecord("a"), makeRecord("f")};
    // The gate holds the check open, so the page can be destroyed while its scan is still under
    // way. The count of one below proves that the scan had begun.
    checkGate = std::make_shared<Trigger>();
    auto page = makePage();
    page->checkAgain();
    drainEvents();
    ASSERT_EQ(checks.size(), 1u);
    page.reset();
    releaseChecks();
    // The scan belongs to the model and goes on without the page, so the wait is on the model.
    // Whatever the page meant to do afterwards must not touch the destroyed presenter.
    EXPECT_TRUE(eventually([&] { return !model->scanning(); }));
    EXPECT_EQ(model->failedCheckCount(), 0) << "the scan itself ran to its end";
}

TEST_F(UpdatesPage, ErrorBannerOffersTheTerminalOnlyWithACommand)
{
    const auto page = makePage();
    QSignalSpy terminal(page.get(), &UpdatesPagePresenter::openTerminalRequested);
    EXPECT_FALSE(page->showsError());

    model->setLastError(QStringLiteral("<b>brew</b> failed"));
    EXPECT_TRUE(page->showsError());
    EXPECT_EQ(page->errorMessage(), "<b>brew</b> failed");
    EXPECT_FALSE(page->offersTerminal());
    // The presenter itself ignores the request when there is no command; it does not rely on a
    // view hiding the button.
    page->openTerminal();
    EXPECT_EQ(terminal.count(), 0);

    model->setLastTerminalCommand(QStringLiteral("brew upgrade --cask x"));
    EXPECT_TRUE(page->offersTerminal());
    page->openTerminal();
    EXPECT_EQ(terminal.count(), 1);

    // Error and command go together. A command left behind would be offered with the next error,
    // to which it does not belong.
    page->dismissError();
    EXPECT_FALSE(model->lastError().has_value());
    EXPECT_FALSE(model->lastTerminalCommand().has_value());
    EXPECT_FALSE(page->showsError());
    EXPECT_FALSE(page->offersTerminal());
}
