/*
 * Checks the rules that turn records, history entries and text widths into what the page shows, by
 * direct calls first and then through the list model of a real page. The tests that depend on time
 * share a fixture whose present is fixed shortly after midnight in Berlin, where the local day and
 * the UTC day differ. Entries are dated by their age in seconds before that clock, so the clock
 * must be set before an entry is made.
 */
#include "UpdatesPageFixture.h"
#include "support/ModelSignalLog.h"

#include "ui/pages/ToastMessageLine.h"
#include "ui/pages/UpdatesPageRules.h"

#include <QSignalSpy>
#include <QTimeZone>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// Compared word for word, so a change to the fallback wording in the rules has to be made here
// too.
const QString defaultPosterLine = QStringLiteral("Its developer marks this one critical. Worth doing now.");

// Joins ID and new version, as in "a 1.3", so a comparison also shows which of several entries for
// one app was kept.
QStringList idsAndVersions(const QList<HistoryEntry> &entries)
{
    QStringList listed;
    for (const HistoryEntry &entry : entries)
        listed.append(entry.itemID + u' ' + entry.to);
    return listed;
}

// Recent entries are read on a clock in a zone of its own, in a fixed locale.
class RecentUpdates : public UpdatesPageFixture
{
protected:
    RecentUpdates()
    {
        // Half past midnight on 12 March in Berlin is 23:30 on 11 March in UTC, so a rule that
        // took its days from UTC would give wrong labels.
        clock.setNow(QDateTime(QDate(2026, 3, 12), QTime(0, 30), berlin));
        // Fixes the language of the page's texts, so that "Yesterday" does not depend on the
        // machine running the test.
        defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en-US"));
    }

    // Works on its own copy of the entry, so the caller's stays as it was.
    HistoryEntry withOutcome(HistoryEntry entry, HistoryEntry::Outcome::Value outcome) const
    {
        entry.outcome = {std::move(outcome)};
        return entry;
    }

    QList<HistoryEntry> recent(const QList<HistoryEntry> &entries) const
    {
        return UpdatesPageRules::recentUpdateEntries(entries, clock.now());
    }

    // Written below the constructor but initialised before its body runs, where the clock already
    // needs it.
    const QTimeZone berlin{"Europe/Berlin"};
};

} // namespace

TEST(PosterSubline, IsTheFirstNonEmptyLineVerbatimElseTheDefault)
{
    struct Case {
        const char *name;
        std::optional<QString> notes;
        bool hasUpdate;
        QString subline;
    };
    // Only a line feed ends a line, and only a line without characters is skipped: leading spaces,
    // trailing spaces, tags and entities all stay. The fallback appears when no such line is left,
    // as with "\n\n\n".
    const QList<Case> cases = {
        {"leading empty lines", "\n\nFirst line\nSecond", true, "First line"},
        {"markup and spaces kept", "  <b>Fixes</b> &amp; more \nrest", true, "  <b>Fixes</b> &amp; more "},
        {"no line feed at all", "One long paragraph without a break", true, "One long paragraph without a break"},
        {"only line feeds", "\n\n\n", true, defaultPosterLine},
        {"empty notes", "", true, defaultPosterLine},
        {"no notes", std::nullopt, true, defaultPosterLine},
        {"no update", "Notes of nothing", false, defaultPosterLine},
    };
    for (const Case &c : cases) {
        AppRecord record;
        // Notes are part of the update, so the row without an update never stores its text. It
        // shows that the rule copes with a record whose update is absent.
        if (c.hasUpdate) {
            record.update = AvailableUpdate{};
            record.update->releaseNotesHTML = c.notes;
        }
        EXPECT_EQ(UpdatesPageRules::posterSubline(record), c.subline) << c.name;
    }
}

TEST(ToastMessageLine, StaysOnOneLineUpTo480)
{
    const struct {
        // The limit itself still fits: 480 stays on one line and 480.01 does not. A message past
        // it wraps at 420, not at 480.
        double width;
        bool oneLine;
    } cases[] = {{0, true}, {479.5, true}, {480, true}, {480.01, false}, {481, false}};
    for (const auto &c : cases)
        EXPECT_EQ(toastMessageFitsOneLine(c.width), c.oneLine) << c.width;
    EXPECT_EQ(toastWrapWidth, 420);
}

TEST_F(RecentUpdates, KeepsTheWeekCountedToTheSecond)
{
    // A week is 7 × 86400 = 604800 seconds, counted from the present and not in calendar days. The
    // limit is included; one second more is too old.
    const QList<HistoryEntry> entries = {updated("in", 604800), updated("out", 604801)};
    EXPECT_EQ(idsAndVersions(recent(entries)), QStringList{"in 2.0"});
}

TEST_F(RecentUpdates, KeepsOnlyAppsUpdatedWell)
{
    HistoryEntry tool = updated("tool", 60);
    tool.kind = HistoryEntry::Kind::tool;
    HistoryEntry data = updated("data", 60);
    data.kind = HistoryEntry::Kind::data;
    // Each unwanted entry breaks one condition only. The tool and the data entry have a good
    // outcome but the wrong kind, the others the right kind but another outcome. All are under two
    // minutes old, so age drops none of them.
    const QList<HistoryEntry> entries = {
        withOutcome(updated("failed", 10), HistoryEntry::Outcome::Failed{QStringLiteral("x")}),
        withOutcome(updated("rolled", 20), HistoryEntry::Outcome::RolledBack{}),
        withOutcome(updated("installed", 30), HistoryEntry::Outcome::Installed{}),
        withOutcome(updated("backup", 40), HistoryEntry::Outcome::DataBackedUp{}),
        tool,
        data,
        updated("good", 50)};
    EXPECT_EQ(idsAndVersions(recent(entries)), QStringList{"good 2.0"});
}

TEST_F(RecentUpdates, ListsEachAppOnceNewestFirstAtMostSix)
{
    QList<HistoryEntry> nine;
    // Stored oldest first: app0 is 9000 seconds old and app8 1000. The result has to turn the
    // order round, and app2, app1 and app0 fall off the end.
    for (int i = 0; i < 9; ++i)
        nine.append(updated(QStringLiteral("app%1").arg(i), 1000.0 * (9 - i)));
    EXPECT_EQ(idsAndVersions(recent(nine)),
              (QStringList{"app8 2.0", "app7 2.0", "app6 2.0", "app5 2.0", "app4 2.0", "app3 2.0"}));

    // Stored order is not date order: a later update may be recorded behind an earlier one.
    const QList<HistoryEntry> thrice = {updated("a", 3000, "1.0", "1.1"), updated("a", 1000, "1.2", "1.3"),
                                        updated("b", 2000), updated("a", 2000, "1.1", "1.2")};
    // The entries of "a" are 3000, 1000 and 2000 seconds old. The one kept is the newest, version
    // 1.3, though it is neither first nor last in the list, and its age also puts it before "b".
    EXPECT_EQ(idsAndVersions(recent(thrice)), (QStringList{"a 1.3", "b 2.0"}));

    HistoryEntry first = updated("same", 500, "1.0", "first");
    HistoryEntry second = updated("same", 500, "1.0", "second");
    EXPECT_EQ(idsAndVersions(recent({first, second})), QStringList{"same first"}) << "equal dates keep stored order";
}

TEST_F(RecentUpdates, DayLabelsFollowTheClocksZone)
{
    const QDateTime now = clock.now();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        const char *name;
        QDateTime date;
        QLocale locale;
        QString label;
    };
    // The present is a Thursday, so three days back is Monday and six days back Friday. Calendar
    // days decide, not hours: 23:59 is only 31 minutes ago and already yesterday. The locale
    // supplies the weekday's name.
    const QList<Case> cases = {
        {"just now", now.addSecs(-60), english, "Today"},
        {"midnight today", QDateTime(QDate(2026, 3, 12), QTime(0, 0), berlin), english, "Today"},
        // 22:59 in UTC, the same day as the present there: only Berlin's day says yesterday.
        {"23:59 yesterday", QDateTime(QDate(2026, 3, 11), QTime(23, 59), berlin).toUTC(), english, "Yesterday"},
        {"yesterday morning", QDateTime(QDate(2026, 3, 11), QTime(0, 0), berlin), english, "Yesterday"},
        {"three days ago", now.addDays(-3), english, "Monday"},
        {"three days ago in German", now.addDays(-3), QLocale(QLocale::German, QLocale::Germany), "Montag"},
        {"six days ago", now.addDays(-6), english, "Friday"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UpdatesPageRules::recentDayLabel(c.date, now, c.locale), c.label) << c.name;
}

TEST_F(RecentUpdates, PageLinesCarryTheCardsTexts)
{
    AppRecord installed = makeRecord("listed");
    list({installed});
    HistoryEntry withPath = updated("pathed", 3 * 86400, "1.4.2", "1.4.3");
    withPath.appPath = QUrl::fromLocalFile(QStringLiteral("/Applications/Pathed.app"));
    HistoryEntry fromRecord = updated("listed", 3600, "2.0", "2.1");
    HistoryEntry gone = updated("gone", 7200);
    // Each entry finds its icon differently: from the record with the same ID, nowhere, or from
    // its own path. They are given newest first, so the rows keep this order.
    history->setEntries({fromRecord, gone, withPath});
    const auto page = makePage();

    const QAbstractItemModel &lines = *page->recentModel();
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(roleColumn(lines, "entryId").first(), fromRecord.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(roleColumn(lines, "name").first(), "listed");
    const QStringList days = roleColumn(lines, "day");
    const QStringList icons = roleColumn(lines, "iconPath");
    // One hour before 00:30 is 23:30 on the day before.
    EXPECT_EQ(days[0], "Yesterday");
    EXPECT_EQ(icons[0], installed.app.path.toLocalFile()) << "the record's bundle";
    EXPECT_EQ(icons[1], "") << "an app that is gone";
    EXPECT_EQ(icons[2], "/Applications/Pathed.app");
    EXPECT_EQ(days[2], "Monday");
    EXPECT_EQ(roleColumn(lines, "changeLabel")[2], "Updated from 1.4.2 to 1.4.3");
}

TEST_F(RecentUpdates, ANewEntryRecordedWhileShownAppears)
{
    list({makeRecord("a")});
    history->setEntries({updated("a", 3600)});
    const auto page = makePage();
    ASSERT_EQ(page->content(), UpdatesPagePresenter::Content::recentUpdates);
    QSignalSpy changed(page.get(), &UpdatesPagePresenter::contentChanged);

    // Recorded after the page was built. A page that read the history only once would still show a
    // single line. An age of 0 puts the entry on top.
    history->record(updated("b", 0));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(idsAndVersions(page->recentUpdates()), (QStringList{"b 2.0", "a 2.0"}));
    EXPECT_EQ(page->recentModel()->rowCount(), 2);
}
