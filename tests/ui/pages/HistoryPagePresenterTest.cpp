/*
 * Runs the history page presenter with the time set to 15:00 UTC on 10 March 2026, and checks day
 * groups, filtering, clearing with undo, clicks, row menus and retention. Entries to be listed go
 * through the history store, while openEntry and rowMenu take an entry straight from a test's
 * table. Results are read where they land: in the page, in the went list, in the model or in the
 * store. One presenter serves a whole table, so the loops set the inputs again or reset the
 * recorded effects before each case.
 */
#include "HistoryFixture.h"
#include "support/ModelSignalLog.h"

#include <QFile>

namespace quillmoss::test {
namespace {

using O = HistoryEntry::Outcome;
using Kind = HistoryEntry::Kind;

class HistoryPage : public HistoryFixture
{
protected:
    // This body runs after page has been built, so the presenter meets the time later and not at
    // construction.
    HistoryPage() { clock.setNow(utc(2026, 3, 10, 15, 0)); }

    // The names of the listed entries, day by day.
    QList<QStringList> listed() const
    {
        // Keeps the nesting but drops the dates, so a comparison covers both the order of days and
        // the order within a day.
        QList<QStringList> days;
        for (const HistoryPagePresenter::DayGroup &group : page->dayGroups()) {
            QStringList names;
            for (const HistoryEntry &e : group.entries)
                names.append(e.name);
            days.append(names);
        }
        return days;
    }

    // As a member of the derived class it is built after the fixture that services() refers to,
    // and destroyed before it.
    std::unique_ptr<HistoryPagePresenter> page = std::make_unique<HistoryPagePresenter>(services());
};

TEST_F(HistoryPage, DaysAreCalendarDaysNewestFirstAndKeepTheStoreOrderWithin)
{
    // "Late" and "Early" are two minutes apart but fall on different days, while "Early" and
    // "Noon" are almost twelve hours apart and share one. Grouping by elapsed time would get both
    // wrong.
    keep({entry("a", "Late", utc(2026, 3, 9, 23, 59)), entry("b", "Early", utc(2026, 3, 10, 0, 1)),
          entry("c", "Noon", utc(2026, 3, 10, 12, 0)), entry("d", "Old", utc(2025, 3, 10, 9, 0))});
    EXPECT_EQ(listed(), (QList<QStringList>{{"Noon", "Early"}, {"Late"}, {"Old"}}));
    const QList<HistoryPagePresenter::DayGroup> groups = page->dayGroups();
    ASSERT_EQ(groups.size(), 3);
    // Today and yesterday get words, other days of the current year get a weekday, and days of
    // another year get the year instead. The year decides, not the distance: Dec 31, 2025 is 69
    // days back and shows its year, while Jan 1, 2026, one day later, reads "Thu, Jan 1". These
    // days need no entries, as dayLabel works from the date.
    const struct Case {
        QDate day;
        QString label;
    } cases[] = {
        {QDate(2026, 3, 10), "Today"},     {QDate(2026, 3, 9), "Yesterday"},     {QDate(2026, 3, 3), "Tue, Mar 3"},
        {QDate(2026, 1, 1), "Thu, Jan 1"}, {QDate(2025, 3, 10), "Mar 10, 2025"}, {QDate(2025, 12, 31), "Dec 31, 2025"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(page->dayLabel(c.day), c.label);
    }
    EXPECT_EQ(groups[0].day, QDate(2026, 3, 10));
    // The view reads its labels from this model, so the first row must agree with dayLabel.
    EXPECT_EQ(roleColumn(*page->groupModel(), "label").first(), "Today");
}

TEST_F(HistoryPage, TheFilterAndTheSearchNarrowTheListButNotTheCounts)
{
    // "QuickNotes" holds the search word in its middle and lies on the day before, so it shows
    // that a match need not start the name and that a day without matches disappears.
    keep({entry("n", "Notes", utc(2026, 3, 10, 9, 0)), entry("o", "Nötes", utc(2026, 3, 10, 8, 0)),
          entry("p", "Paint", utc(2026, 3, 10, 7, 0), O::Failed{"Disk full"}),
          entry("q", "QuickNotes", utc(2026, 3, 9, 7, 0))});
    // An empty emptyTitle means the title is not checked for that case. Query and tab apply
    // together: with "notes" on the failed tab, Notes matches but did not fail and Paint failed
    // but does not match, so nothing is left.
    const struct Case {
        const char *query;
        bool failedOnly;
        QList<QStringList> listed;
        QString emptyTitle;
    } cases[] = {
        {"", false, {{"Notes", "Nötes", "Paint"}, {"QuickNotes"}}, {}},
        // Case is ignored, accents are not; inner blanks count, outer ones do not.
        {"notes", false, {{"Notes"}, {"QuickNotes"}}, {}},
        {"  NOTES\t", false, {{"Notes"}, {"QuickNotes"}}, {}},
        {"nötes", false, {{"Nötes"}}, {}},
        {"   ", false, {{"Notes", "Nötes", "Paint"}, {"QuickNotes"}}, {}},
        // Only names are searched: not versions, sources or reasons.
        {"2.0", false, {}, "Nothing matches."},
        {"Sparkle", false, {}, "Nothing matches."},
        {"Disk", false, {}, "Nothing matches."},
        {"", true, {{"Paint"}}, {}},
        {"notes", true, {}, "Nothing matches."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.query) + (c.failedOnly ? " failed" : " all"));
        // Both inputs are set for each case, so none inherits the query or the tab of the one
        // before.
        page->setQuery(QString::fromUtf8(c.query));
        page->setFailedOnly(c.failedOnly);
        EXPECT_EQ(listed(), c.listed);
        EXPECT_EQ(page->showsNoMatch(), c.listed.isEmpty());
        if (!c.emptyTitle.isEmpty()) {
            EXPECT_EQ(page->emptyTitle(), c.emptyTitle);
        }
        // The counts describe the whole store: the failed tab lists Paint alone, yet allCount
        // stays 4.
        EXPECT_EQ(page->allCount(), 4);
        EXPECT_EQ(page->failedCount(), 1);
    }
}

TEST_F(HistoryPage, WithNoFailureTheFailedTabSaysSoUnlessSomethingIsTyped)
{
    // One entry that went through: the store is not empty, but the failed tab has nothing to list.
    keep({entry("n", "Notes", utc(2026, 3, 10, 9, 0))});
    page->setFailedOnly(true);
    EXPECT_TRUE(page->showsNoMatch());
    EXPECT_EQ(page->emptyTitle(), "No failed updates.");
    EXPECT_EQ(page->emptyBody(), "Every update in this list went through.");
    // Blanks filter nothing, but they are a search.
    page->setQuery("   ");
    EXPECT_EQ(page->emptyTitle(), "Nothing matches.");
    EXPECT_EQ(page->emptyBody(), "Try another name, or switch to All.");
    // An empty store shows its own empty state, not this one.
    keep({});
    // The failed tab and the blank query are still set here, so the empty store has to win over
    // both.
    EXPECT_FALSE(page->hasEntries());
    EXPECT_FALSE(page->showsNoMatch());
}

TEST_F(HistoryPage, ClearingSavesAnEmptyListAndItsUndoMergesWhatCameBetween)
{
    // Two days apart, which leaves room for an entry dated between them to be recorded after the
    // clearing.
    const HistoryEntry older = entry("a", "Older", utc(2026, 3, 8, 9, 0));
    const HistoryEntry newer = entry("b", "Newer", utc(2026, 3, 10, 9, 0));
    keep({older, newer});
    page->clearHistory();
    EXPECT_TRUE(history->entries().isEmpty());
    // Forces the pending write, so the file can be read at once.
    history->flush();
    QFile file(history->path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Clearing leaves a file with an empty array; it does not delete the file.
    EXPECT_EQ(file.readAll(), "[]");
    EXPECT_EQ(model->completionNotice(), "History cleared");
    EXPECT_TRUE(model->completionIcons().isEmpty());
    // An assertion that stops the test, because the undo is called below and calling an empty
    // function would throw.
    ASSERT_TRUE(model->completionUndo());

    const HistoryEntry between = entry("c", "Between", utc(2026, 3, 9, 9, 0));
    history->record(between);
    // The first call fetches the undo function and the second starts it; waitFor then runs the
    // event loop until the coroutine is done.
    QCoro::waitFor(model->completionUndo()());
    QStringList names;
    for (const HistoryEntry &e : history->entries())
        names.append(e.name);
    // The undo puts the two old entries back around the new one by date. Replacing the list would
    // lose "Between", and appending would break the newest-first order.
    EXPECT_EQ(names, (QStringList{"Newer", "Between", "Older"}));
}

// What a click leads to, by the first rule that applies.
TEST_F(HistoryPage, AClickLeadsToWhereTheEntryCanBeActedOnNow)
{
    // The version given for com.pending makes it the app with an update waiting; the other two are
    // installed with nothing pending.
    list({makeRecord("com.pending", "3.0"), makeRecord("com.current"), makeRecord("com.kept")});
    // Of these, com.kept is installed as well, while the other two are known by their copies
    // alone.
    backedUp = {"com.kept", "com.removed.kept", "com.data"};
    pendingTools = {"homebrew:wget"};
    const QDateTime when = utc(2026, 3, 10, 9, 0);
    // Takes the entry by value, changes that copy and returns it, which lets a table row adjust a
    // field in place.
    const auto with = [](HistoryEntry e, auto change) {
        change(e);
        return e;
    };
    // Several entries meet more than one rule, and these fix the order. A failure of com.pending
    // unfolds its row instead of going to the update. A rollback of com.kept goes to the copies
    // although the app is installed, and one of com.current, which has no copies, falls back to
    // the detail. A move unfolds when it has a note and otherwise does nothing.
    const struct Case {
        const char *name;
        HistoryEntry entry;
        QStringList went;
        bool expanded;
        std::optional<QString> focus;
    } cases[] = {
        {"a pending update", entry("com.pending", "P", when), {"update com.pending"}, false, {}},
        {"an installed app", entry("com.current", "C", when), {"detail com.current"}, false, {}},
        {"a removed app with copies", entry("com.removed.kept", "R", when), {}, false, "com.removed.kept"},
        {"a removed app without copies", entry("com.gone", "G", when), {}, true, {}},
        {"a rollback of an app with copies", entry("com.kept", "K", when, O::RolledBack{}), {}, false, "com.kept"},
        {"a reinstall from a copy",
         with(entry("com.kept", "K", when, O::Installed{}), [](HistoryEntry &e) { e.source = "Backup"; }),
         {},
         false,
         "com.kept"},
        {"a rollback without copies",
         entry("com.current", "C", when, O::RolledBack{}),
         {"detail com.current"},
         false,
         {}},
        {"a failed update of a pending app", entry("com.pending", "P", when, O::Failed{"No"}), {}, true, {}},
        {"a pending tool", entry("homebrew:wget", "wget", when, O::Updated{}, Kind::tool), {"tools"}, false, {}},
        {"another tool", entry("npm:x", "x", when, O::Updated{}, Kind::tool), {}, true, {}},
        {"a move without a note", entry("export", "Move", when, O::Exported{3}, Kind::move), {}, false, {}},
        {"a failed move without a note", entry("import", "Move", when, O::Failed{"Bad"}, Kind::move), {}, false, {}},
        {"a move with a note",
         with(entry("import", "Move", when, O::Imported{1, 2}, Kind::move), [](HistoryEntry &e) { e.note = "Zed"; }),
         {},
         true,
         {}},
        {"data with copies", entry("com.data", "D", when, O::DataBackedUp{}, Kind::data), {}, false, "com.data"},
        {"data of an installed app",
         entry("com.current", "C", when, O::DataBackedUp{}, Kind::data),
         {"detail com.current"},
         false,
         {}},
        {"data of neither", entry("com.gone", "G", when, O::DataBackedUp{}, Kind::data), {}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list and the two model values outlast a click, so a leftover from one case would
        // show up in the next. Expansion needs no reset, as it goes by entry id and each case has
        // its own.
        went.clear();
        model->setBackupsFocusID(std::nullopt);
        model->setPendingPage(std::nullopt);
        page->openEntry(c.entry);
        EXPECT_EQ(went, c.went);
        EXPECT_EQ(page->isExpanded(c.entry.id), c.expanded);
        EXPECT_EQ(model->backupsFocusID(), c.focus);
        // The focus and the Backups tab are set together: one without the other would open the
        // wrong page or no particular app.
        EXPECT_EQ(model->pendingPage(), c.focus ? std::optional(SheetTab::Backups) : std::nullopt);
        // A second click folds an expanded row again.
        if (c.expanded) {
            page->openEntry(c.entry);
            EXPECT_FALSE(page->isExpanded(c.entry.id));
        }
    }
}

TEST_F(HistoryPage, TheMenuTurnsAutomaticUpdatesOfAnAppTheProgramUpdatesItself)
{
    AppRecord store = makeRecord("com.store", "2.0", UpdateSource::macAppStore);
    list({makeRecord("com.sparkle"), makeRecord("com.self", std::nullopt, UpdateSource::selfUpdating), store});
    // Needed for a menu to appear: with the level at nothing, the same entry has none, as the end
    // of this test shows.
    model->setAutonomy(AutonomyLevel::everything);
    const QDateTime when = utc(2026, 3, 10, 9, 0);
    // The tool, move and data rows reuse the id of an app that does get a menu, so the kind of the
    // entry alone must rule it out.
    const struct Case {
        const char *name;
        HistoryEntry entry;
        bool hasMenu;
    } cases[] = {
        {"an app with a managed source", entry("com.sparkle", "S", when), true},
        {"a failed update of it", entry("com.sparkle", "S", when, O::Failed{"No"}), true},
        {"an app that updates itself", entry("com.self", "Self", when), false},
        {"an App Store app", entry("com.store", "Store", when), false},
        {"an app no longer listed", entry("com.gone", "Gone", when), false},
        {"a tool", entry("com.sparkle", "S", when, O::Updated{}, Kind::tool), false},
        {"a move", entry("com.sparkle", "S", when, O::Exported{1}, Kind::move), false},
        {"data", entry("com.sparkle", "S", when, O::DataBackedUp{}, Kind::data), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page->rowMenu(c.entry).has_value(), c.hasMenu);
    }

    const HistoryEntry sparkle = entry("com.sparkle", "S", when);
    // rowMenu was handed the entry itself, but menuTitle and chooseMenuItem get an id and have to
    // find the entry, so it must be in the store.
    keep({sparkle});
    // The page's ids are written without braces; the default form of a QUuid string has them.
    const QString id = sparkle.id.toString(QUuid::WithoutBraces);
    // The title names what a choice would do, not the present state, so it flips each time the
    // item is chosen.
    EXPECT_EQ(page->menuTitle(id), "Don’t update automatically");
    page->chooseMenuItem(id);
    EXPECT_TRUE(model->manualOnlyIDs().contains("com.sparkle"));
    EXPECT_EQ(page->menuTitle(id), "Update automatically");
    page->chooseMenuItem(id);
    EXPECT_FALSE(model->manualOnlyIDs().contains("com.sparkle"));

    model->setAutonomy(AutonomyLevel::nothing);
    EXPECT_FALSE(page->rowMenu(sparkle));
    // With no menu to offer, the title is empty rather than the last one shown.
    EXPECT_EQ(page->menuTitle(id), QString());
}

TEST_F(HistoryPage, TheRetentionMenuChecksTheStoredChoiceAndStoresANewOne)
{
    EXPECT_EQ(page->retentionLabel(), "Keep for 1 year");
    // Indexes count from zero through the labels checked below, so 2 is "6 months".
    page->setRetentionIndex(2);
    EXPECT_EQ(history->retention(), HistoryStore::Retention::sixMonths);
    // The choice is also kept in the defaults, as a plain integer and not as the index.
    EXPECT_EQ(defaults.integerValue(HistoryStore::retentionKey), 180);
    EXPECT_EQ(page->retentionLabel(), "Keep for 6 months");
    QStringList labels;
    QList<bool> checked;
    for (const RetentionChoice &item : page->retentionItems()) {
        labels.append(item.label);
        checked.append(item.checked);
    }
    EXPECT_EQ(labels, (QStringList{"1 month", "3 months", "6 months", "1 year", "Forever"}));
    EXPECT_EQ(checked, (QList<bool>{false, false, true, false, false}));
    // Past the end of the five items: the call is ignored and the earlier choice stays.
    page->setRetentionIndex(9);
    EXPECT_EQ(history->retention(), HistoryStore::Retention::sixMonths);
}

} // namespace
} // namespace quillmoss::test
