/*
 * Checks that the list models behind the pages answer a newly set list with single row steps. One
 * table of id lists is run through each model by expectDiffs, which fills the model, attaches a
 * ModelSignalLog, sets the second list and compares both the logged steps and the ids read back.
 * Later cases keep the ids and change only the content, or change the entries nested inside a
 * history day. The last test drives the same table through the page models under Qt's own model
 * tester.
 */
#include "support/ModelSignalLog.h"
#include "ui/pages/HistoryDayListModel.h"
#include "ui/pages/IgnoredAppListModel.h"
#include "ui/pages/RecentUpdateListModel.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

// The one id also serves as name and bundle id, so two apps built from the same id differ at most
// in their version: same row, changed content.
IgnoredAppListModel::App app(const char *id, const char *version = "1.0")
{
    return {.id = id, .name = id, .bundleId = id, .iconPath = {}, .installedVersion = version, .skippedText = {}};
}

RecentUpdateListModel::Line line(const char *id, const char *day = "Today")
{
    return {.id = id, .name = id, .from = "1.0", .to = "2.0", .day = day, .iconPath = {}, .changeLabel = {}};
}

HistoryEntryListModel::Entry entry(const char *id, bool expanded = false)
{
    HistoryLine line;
    line.id = id;
    line.title = id;
    line.expanded = expanded;
    return line;
}

// Entries default to none, which lets expectDiffs treat a day as a plain row.
HistoryDayListModel::Day day(const char *id, QList<HistoryEntryListModel::Entry> entries = {})
{
    return {.id = id, .label = id, .entries = std::move(entries)};
}

// The steps every list takes for the same change of ids, and what each ends with.
struct Diff {
    const char *name;
    QStringList before;
    QStringList after;
    // Ranges are first-last with both ends counted, and a move is from>to. Each step's indexes
    // refer to the list as the step before left it.
    QStringList steps;
};

// Traced for the last row: x, a, b loses row 0 and is a, b; row 1 moves to 0 and gives b, a; y
// enters at 1 and gives b, y, a.
const Diff diffs[] = {
    {"unchanged", {"a", "b", "c"}, {"a", "b", "c"}, {}},
    {"reorder", {"a", "b", "c"}, {"c", "a", "b"}, {"move 2>0"}},
    {"front removed", {"a", "b", "c"}, {"b", "c"}, {"remove 0-0"}},
    {"middle inserted", {"a", "c"}, {"a", "b", "c"}, {"insert 1-1"}},
    {"all at once", {"x", "a", "b"}, {"b", "y", "a"}, {"remove 0-0", "move 1>0", "insert 1-1"}},
};

// Model and Row appear in no parameter, so callers must name them; Make and Set are deduced.
template <typename Model, typename Row, typename Make, typename Set>
void expectDiffs(Make make, Set set, const QByteArray &idRole)
{
    for (const Diff &diff : diffs) {
        SCOPED_TRACE(diff.name);
        QList<Row> before;
        // The Latin-1 bytes die at the end of this statement, so make has to copy them into the
        // row.
        for (const QString &id : diff.before)
            before.append(make(id.toLatin1().constData()));
        QList<Row> after;
        for (const QString &id : diff.after)
            after.append(make(id.toLatin1().constData()));
        Model model;
        set(model, before);
        // Attached only after the first fill, or the rows of before would be logged as steps too.
        ModelSignalLog log(model);
        set(model, after);
        EXPECT_EQ(log.steps, diff.steps);
        EXPECT_EQ(roleColumn(model, idRole), diff.after);
    }
}

TEST(IgnoredAppListModel, FollowsTheAppsRowByRow)
{
    expectDiffs<IgnoredAppListModel, IgnoredAppListModel::App>(
        [](const char *id) { return app(id); }, [](auto &model, const auto &apps) { model.setApps(apps); }, "appId");

    IgnoredAppListModel model;
    model.setApps({app("a"), app("b")});
    ModelSignalLog log(model);
    // Both ids stay and only b's version differs, so row 1 alone may be reported.
    model.setApps({app("a"), app("b", "2.0")});
    EXPECT_EQ(log.steps, QStringList({"change 1-1"}));
    EXPECT_EQ(roleColumn(model, "installedVersion"), QStringList({"1.0", "2.0"}));
}

TEST(RecentUpdateListModel, FollowsTheLinesRowByRow)
{
    expectDiffs<RecentUpdateListModel, RecentUpdateListModel::Line>(
        [](const char *id) { return line(id); }, [](auto &model, const auto &lines) { model.setLines(lines); },
        "entryId");

    // A day later every line's day is told again, in one run.
    RecentUpdateListModel model;
    model.setLines({line("a"), line("b")});
    ModelSignalLog log(model);
    model.setLines({line("a", "Yesterday"), line("b", "Yesterday")});
    // Neighbouring changed rows share one signal: a "change 0-0" followed by a "change 1-1" would
    // fail here.
    EXPECT_EQ(log.steps, QStringList({"change 0-1"}));
}

TEST(HistoryDayListModel, FollowsTheDaysAndTheRowsInsideThem)
{
    expectDiffs<HistoryDayListModel, HistoryDayListModel::Day>(
        [](const char *id) { return day(id); }, [](auto &model, const auto &days) { model.setDays(days); }, "day");
    expectDiffs<HistoryEntryListModel, HistoryEntryListModel::Entry>(
        [](const char *id) { return entry(id); }, [](auto &model, const auto &entries) { model.setEntries(entries); },
        "entryId");

    HistoryDayListModel model;
    model.setDays({day("2026-03-12", {entry("a"), entry("b")}), day("2026-03-11", {entry("c")})});
    HistoryEntryListModel *today = model.entriesOf("2026-03-12");
    // Stops the test here on null, because the pointer is dereferenced for the log below.
    ASSERT_TRUE(today);
    EXPECT_EQ(model.index(0).data(HistoryDayListModel::EntriesRole).value<QObject *>(), today);
    ModelSignalLog days(model);
    ModelSignalLog rows(*today);
    // A row comes on top of today and another opens: the day stays, its rows move and change.
    model.setDays({day("2026-03-12", {entry("n"), entry("a", true), entry("b")}), day("2026-03-11", {entry("c")})});
    EXPECT_EQ(days.steps, QStringList());
    // The change is counted after the insert: n takes row 0, so a, now expanded, is reported at
    // row 1.
    EXPECT_EQ(rows.steps, QStringList({"insert 0-0", "change 1-1"}));
    // The nested model is kept, not replaced, so whoever holds its pointer keeps seeing the day's
    // rows.
    EXPECT_EQ(model.entriesOf("2026-03-12"), today);

    // A day that goes takes its rows with it.
    model.setDays({day("2026-03-12", {entry("a")})});
    EXPECT_EQ(days.steps, QStringList({"remove 1-1"}));
    EXPECT_EQ(model.entriesOf("2026-03-11"), nullptr);
}

TEST(PageListModels, PassTheModelTester)
{
    using Mode = QAbstractItemModelTester::FailureReportingMode;
    IgnoredAppListModel apps;
    RecentUpdateListModel lines;
    HistoryDayListModel days;
    // Fatal mode aborts the run at the first broken model rule, so no expectation is needed. The
    // testers are declared after the models and therefore go before them.
    QAbstractItemModelTester appsTester(&apps, Mode::Fatal);
    QAbstractItemModelTester linesTester(&lines, Mode::Fatal);
    QAbstractItemModelTester daysTester(&days, Mode::Fatal);
    for (const Diff &diff : diffs) {
        // The models are not emptied between lists, so the jump from one table row's after to the
        // next one's before is tested as well.
        for (const QStringList &ids : {diff.before, diff.after}) {
            QList<IgnoredAppListModel::App> appRows;
            QList<RecentUpdateListModel::Line> lineRows;
            QList<HistoryDayListModel::Day> dayRows;
            for (const QString &id : ids) {
                // Named so that the bytes outlive all the calls below that take a bare pointer.
                const QByteArray latin = id.toLatin1();
                appRows.append(app(latin.constData()));
                lineRows.append(line(latin.constData()));
                dayRows.append(day(latin.constData(), {entry(latin.constData())}));
            }
            apps.setApps(appRows);
            lines.setLines(lineRows);
            days.setDays(dayRows);
            // first() needs a non-empty list, so no list in the table may be empty.
            QAbstractItemModelTester entriesTester(days.entriesOf(ids.first()), Mode::Fatal);
        }
    }
    // The last list set is b, y, a.
    EXPECT_EQ(apps.rowCount(), 3);
}

} // namespace
} // namespace quillmoss::test
