/*
 * Drives the presenter behind the updates table directly, with no QML loaded. The fixture owns the
 * model, selection, stored defaults and label widths that the table works with, so a test either
 * changes one of these and reads the table's rows back, or calls the table and checks what it
 * wrote there. The rows a test sees are the built ones: a window over the page's records that
 * grows in steps, ordered by the stored sort, with store-only rows optionally gathered under a
 * note. Several tests attach a model tester, which aborts the run if the row signals and the row
 * contents disagree.
 */
#include "TableFixture.h"

#include "ui/foundation/WidestLabelWidth.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace quillmoss;

namespace {

// Turns the built rows into string lists, so a failed comparison prints the whole order rather
// than one mismatched field.
class RuledTable : public test::TableFixture
{
protected:
    static QStringList ids(const QList<AppRecord> &records) { return recordIDs(records); }

    // The built table rows' ids, in order, notes left out.
    static QStringList builtIDs(const RuledTablePresenter &table)
    {
        QStringList built;
        for (const RuledTablePresenter::DisplayRow &row : table.displayRows()) {
            // A note carries an id too, so without this check "s1" would appear twice wherever a
            // note stands above it.
            if (row.kind == RuledTablePresenter::Kind::row)
                built.append(row.id);
        }
        return built;
    }

    // Writes each built row as text: a leading "-" when a rule is drawn above it, then its kind
    // and its id. A note for "s1" below other rows reads "-note:s1", and a first row "a" reads
    // "row:a".
    static QStringList layout(const RuledTablePresenter &table)
    {
        QStringList rows;
        for (const RuledTablePresenter::DisplayRow &row : table.displayRows())
            rows.append(QStringLiteral("%1%2:%3").arg(
                row.ruleAbove ? u"-" : u"", row.kind == RuledTablePresenter::Kind::note ? u"note" : u"row", row.id));
        return rows;
    }
};

TEST_F(RuledTable, WithoutASortKeyTheRowsKeepThePageOrder)
{
    // The page order c, a, b matches neither the names (a, b, c) nor the sizes (c, b, a rising and
    // a, b, c falling), so any sort applied by mistake would show.
    const QList<AppRecord> records = {sized(QStringLiteral("c"), 10), sized(QStringLiteral("a"), 30),
                                      sized(QStringLiteral("b"), 20)};
    const auto table = makeTable(records);
    QAbstractItemModelTester tester(table.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(table->sortKey(), QString());
    EXPECT_TRUE(table->sortAscending());
    EXPECT_EQ(builtIDs(*table), (QStringList{"c", "a", "b"}));
}

TEST_F(RuledTable, HeaderClicksChooseTheOrderAndAreKept)
{
    // Sizes tie between "b" and "a"; "n" lists no size at all.
    const QList<AppRecord> records = {sized(QStringLiteral("b"), 100), sized(QStringLiteral("n"), {}),
                                      sized(QStringLiteral("c"), 300), sized(QStringLiteral("a"), 100)};
    const auto table = makeTable(records);
    QAbstractItemModelTester tester(table.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Attached after the table is filled, so only resets caused by the clicks are counted.
    QSignalSpy resets(table.get(), &QAbstractItemModel::modelReset);

    // The clicks run in sequence on one table, each starting from the state the last one left. A
    // second click on the same column flips the direction, while a click on another column starts
    // at that column's own first direction. The last entry shows that size starts with the largest
    // again, although it was left ascending two clicks before.
    const struct {
        const char *click;
        const char *key;
        bool ascending;
        QStringList order;
    } clicks[] = {
        // Sizes start with the largest; equal sizes read A to Z either way.
        {"size", "size", false, {"c", "a", "b", "n"}}, {"size", "size", true, {"n", "a", "b", "c"}},
        {"name", "name", true, {"a", "b", "c", "n"}},  {"name", "name", false, {"n", "c", "b", "a"}},
        {"size", "size", false, {"c", "a", "b", "n"}},
    };
    for (const auto &click : clicks) {
        SCOPED_TRACE(click.click);
        table->sortBy(QString::fromLatin1(click.click));
        // A click is written to the stored defaults as well as shown by the table, and both must
        // agree.
        EXPECT_EQ(defaults.stringValue(QStringLiteral("updatesSortKey")), QString::fromLatin1(click.key));
        EXPECT_EQ(defaults.boolValue(QStringLiteral("updatesSortAscending")), click.ascending);
        EXPECT_EQ(table->sortKey(), QString::fromLatin1(click.key));
        EXPECT_EQ(builtIDs(*table), click.order);
    }
    // The rows moved; none was made again.
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(RuledTable, TheStoredSortIsReadAndFollowed)
{
    // Stored before the table is made, so the first order it builds must already be descending.
    defaults.setString(QStringLiteral("updatesSortKey"), QStringLiteral("name"));
    defaults.setBool(QStringLiteral("updatesSortAscending"), false);
    const auto table = makeTable(
        {makeRecord(QStringLiteral("a"), QStringLiteral("2")), makeRecord(QStringLiteral("b"), QStringLiteral("2"))});
    EXPECT_EQ(builtIDs(*table), (QStringList{"b", "a"}));

    // The table also listens to the defaults while it lives: changing only the stored direction
    // reorders the rows and signals once.
    QSignalSpy sorted(table.get(), &RuledTablePresenter::sortChanged);
    defaults.setBool(QStringLiteral("updatesSortAscending"), true);
    EXPECT_EQ(sorted.count(), 1);
    EXPECT_EQ(builtIDs(*table), (QStringList{"a", "b"}));
}

TEST_F(RuledTable, NamesSortByTheirNumbersAsTheModelOrdersNames)
{
    defaults.setString(QStringLiteral("updatesSortKey"), QStringLiteral("name"));
    // Character by character "App 10" would come first, since "A" sorts before "a" and "1" before
    // "9". The expected order ignores case and compares 9 with 10 as numbers, so "app 9" leads.
    const auto table = makeTable(
        {makeRecord(QStringLiteral("x"), QStringLiteral("2"), UpdateSource::sparkle, QStringLiteral("App 10")),
         makeRecord(QStringLiteral("y"), QStringLiteral("2"), UpdateSource::sparkle, QStringLiteral("app 9"))});
    EXPECT_EQ(builtIDs(*table), (QStringList{"y", "x"}));
}

TEST_F(RuledTable, SizesFallBackFromDeltaToDownloadToDisk)
{
    defaults.setString(QStringLiteral("updatesSortKey"), QStringLiteral("size"));
    defaults.setBool(QStringLiteral("updatesSortAscending"), true);
    // The arguments after the id are the download, delta and disk sizes. The delta wins over the
    // download (5, not 900) and the disk size counts only when both are absent, giving none, 5,
    // 20, 50. A row with no size sorts below every known one.
    const auto table = makeTable({sized(QStringLiteral("delta"), 900, 5), sized(QStringLiteral("download"), 50),
                                  sized(QStringLiteral("disk"), {}, {}, 20), sized(QStringLiteral("none"), {})});
    EXPECT_EQ(builtIDs(*table), (QStringList{"none", "delta", "disk", "download"}));
}

TEST_F(RuledTable, TheWindowGrowsAPageAtATimeAndStartsOverWhenTheCountChanges)
{
    // A page is 14 rows, so 30 records build 14, then 28, then the 30 that exist. Reaching again
    // at the end changes nothing.
    const auto table = makeTable(numbered(30));
    QAbstractItemModelTester tester(table.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(table->rowCount(), 14);
    EXPECT_TRUE(table->hasMore());
    table->reach();
    EXPECT_EQ(table->rowCount(), 28);
    table->reach();
    EXPECT_EQ(table->rowCount(), 30);
    EXPECT_FALSE(table->hasMore());
    table->reach();
    EXPECT_EQ(table->rowCount(), 30);

    // The same count keeps the window; another starts over.
    table->setRecords(numbered(30));
    EXPECT_EQ(table->rowCount(), 30);
    table->setRecords(numbered(31));
    EXPECT_EQ(table->rowCount(), 14);
    // The shown count starts over together with the rows, so the next reach grows from 14 and not
    // from 30.
    EXPECT_EQ(table->shown(), 14);
}

TEST_F(RuledTable, AHighlightedRowBeyondTheWindowIsBuilt)
{
    const auto table = makeTable(numbered(30));
    // Index 5 is already inside the first 14 rows, so nothing grows. Index 24 needs 25 rows, and
    // the window stretches to exactly that instead of rounding up to a full page of 28. An id the
    // page doesn't hold leaves the window as it is.
    model->setHighlightedUpdateID(QStringLiteral("app05"));
    EXPECT_EQ(table->rowCount(), 14);
    model->setHighlightedUpdateID(QStringLiteral("app24"));
    EXPECT_EQ(table->rowCount(), 25);
    EXPECT_EQ(builtIDs(*table).constLast(), QStringLiteral("app24"));
    model->setHighlightedUpdateID(QStringLiteral("elsewhere"));
    EXPECT_EQ(table->rowCount(), 25);
}

TEST_F(RuledTable, AHighlightSetBeforeTheTableAppearsIsBuiltWhenItDoes)
{
    model->setHighlightedUpdateID(QStringLiteral("app20"));
    const auto table = makeTable(numbered(30));
    // The highlight was set before this table existed, so no change signal can bring it; appearing
    // has to look it up. Index 20 needs 21 rows.
    table->appeared();
    EXPECT_EQ(table->rowCount(), 21);
}

TEST_F(RuledTable, NothingSelectableIgnoresToggles)
{
    // A Homebrew update that takes over an existing copy can't be ticked, just like a store-only
    // row, so this page has nothing to select.
    AppRecord takesOver = makeRecord(QStringLiteral("cask"), QStringLiteral("2"), UpdateSource::homebrew);
    takesOver.update->homebrewToken = QStringLiteral("cask");
    takesOver.update->takesOverCopy = true;
    const auto table = makeTable({storeOnly(QStringLiteral("store")), takesOver});
    EXPECT_FALSE(table->hasSelectable());
    EXPECT_FALSE(table->allSelected());

    // Toggles arrive through the table and through a row's own presenter; both paths must refuse.
    table->toggle(QStringLiteral("store"));
    table->rowFor(QStringLiteral("cask"))->toggle();
    EXPECT_TRUE(selection.isEmpty());
}

TEST_F(RuledTable, RowTogglesFlipTheirTick)
{
    const auto table = makeTable(numbered(2));
    TableRowPresenter *row = table->rowFor(QStringLiteral("app01"));
    row->toggle();
    EXPECT_EQ(selection, IdSet{"app01"});
    EXPECT_TRUE(row->isSelected());
    // One of two selectable rows is ticked, which is not enough for the header box.
    EXPECT_FALSE(table->allSelected());
    row->toggle();
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_FALSE(row->isSelected());
}

// A page goes later than the window whose selection it shows; the model may move in between.
TEST_F(RuledTable, ATableOutlivingItsWindowsSelectionReadsNoneAndAsksForNone)
{
    const IdSet kept{QStringLiteral("app00")};
    int requests = 0;
    // The port reads the selection through its first function and asks for a new one through its
    // second. Here the second only counts, so any request made after the port is gone would be
    // noticed.
    auto windowPort = std::make_unique<SelectionPort>([&] { return kept; }, [&](const IdSet &) { ++requests; });
    const auto table = std::make_unique<RuledTablePresenter>(
        RuledTablePresenter::Collaborators{*model, *queue, *windowPort, defaults, labelWidths, translator, data});
    table->setRecords(numbered(1));
    EXPECT_TRUE(table->allSelected());

    // Destroys the port while the table still lives, the reverse of the usual order. From here on
    // the table has to read an empty selection and drop its requests, even though "app00" was
    // ticked a moment ago.
    windowPort.reset();
    table->setRecords(numbered(2));
    EXPECT_FALSE(table->allSelected());
    EXPECT_FALSE(table->rowFor(QStringLiteral("app00"))->isSelected());
    table->selectAll();
    table->toggle(QStringLiteral("app01"));
    EXPECT_EQ(requests, 0);
}

TEST_F(RuledTable, SelectAllTicksTheSelectableRowsOrClearsEverything)
{
    const auto table =
        makeTable({makeRecord(QStringLiteral("a"), QStringLiteral("2")),
                   makeRecord(QStringLiteral("b"), QStringLiteral("2")), storeOnly(QStringLiteral("store"))});
    // "gone" is not on this page. Since "b" is still unticked, the box selects, and the new
    // selection is exactly the selectable rows: "gone" is dropped and "store" is left out.
    selection = {QStringLiteral("a"), QStringLiteral("gone")};
    table->selectAll();
    EXPECT_EQ(selection, (IdSet{"a", "b"}));
    EXPECT_TRUE(table->allSelected());

    // Every selectable row ticked, and another id too: the box is on and clears all of it.
    selection.insert(QStringLiteral("elsewhere"));
    // The test writes to the selection behind the port's back, so it has to announce the change
    // itself.
    Q_EMIT port.changed();
    EXPECT_TRUE(table->allSelected());
    table->selectAll();
    EXPECT_TRUE(selection.isEmpty());
}

TEST_F(RuledTable, StoreOnlyRowsGoLastUnderOneNote)
{
    // Store-only and ordinary rows alternate, so the expected order also shows that each group
    // keeps its page order when they are separated.
    const QList<AppRecord> records = {
        storeOnly(QStringLiteral("s1")), makeRecord(QStringLiteral("a"), QStringLiteral("2")),
        storeOnly(QStringLiteral("s2")), makeRecord(QStringLiteral("b"), QStringLiteral("2"))};
    const auto table = makeTable(records, true);
    QAbstractItemModelTester tester(table.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The single note takes the id of the first store-only row, and the rows below it still have
    // rules of their own.
    EXPECT_EQ(layout(*table), (QStringList{"row:a", "-row:b", "-note:s1", "-row:s1", "-row:s2"}));
    EXPECT_EQ(ids(table->displayRecords()), (QStringList{"a", "b", "s1", "s2"}));

    // Without the note the page's order stands.
    table->setStoreNote(false);
    EXPECT_EQ(layout(*table), (QStringList{"row:s1", "-row:a", "-row:s2", "-row:b"}));
}

TEST_F(RuledTable, ANoteOnTheFirstRowHasNoRuleAbove)
{
    // The rule depends on position, not kind: the note is first here and has none, while "s1", now
    // second, gets one.
    const auto table = makeTable({storeOnly(QStringLiteral("s1")), storeOnly(QStringLiteral("s2"))}, true);
    EXPECT_EQ(layout(*table), (QStringList{"note:s1", "-row:s1", "-row:s2"}));
}

TEST_F(RuledTable, TheSizeColumnNeedsOneSizeText)
{
    EXPECT_FALSE(makeTable({})->showsSize());
    EXPECT_FALSE(makeTable({sized(QStringLiteral("a"), {}), sized(QStringLiteral("b"), {})})->showsSize());
    // An update that lists no size says nothing, whatever the app takes on disk.
    EXPECT_FALSE(makeTable({sized(QStringLiteral("a"), {}, {}, 500)})->showsSize());
    // One listed size is enough to show the column for the whole table. Disk size counts for
    // sorting but not here.
    EXPECT_TRUE(makeTable({sized(QStringLiteral("a"), {}), sized(QStringLiteral("b"), 1)})->showsSize());
}

TEST_F(RuledTable, TheActionColumnFitsItsLabelsWithinItsLimits)
{
    const auto table = makeTable(numbered(1));
    // Widths are cached under locale, font and label list. These keys must equal the ones the
    // table builds, or the stored numbers below would go unused and real text would be measured.
    const QString buttons = LabelWidthCache::key(translator.locale(), RuledTablePresenter::buttonFont(), false,
                                                 RuledTablePresenter::buttonLabels());
    const QString statuses = LabelWidthCache::key(translator.locale(), RuledTablePresenter::statusFont(), false,
                                                  RuledTablePresenter::statusLabels());
    // The expected widths fit the larger of the button width and the status width plus 10, held
    // between 104 and 180. So 100 and 120 give 130, 150 and 100 give 150, 20 and 20 rise to 104,
    // and 300 or 400 stop at 180.
    const struct {
        double button;
        double status;
        double width;
    } cases[] = {{20, 20, 104}, {300, 0, 180}, {150, 100, 150}, {100, 120, 130}, {0, 400, 180}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        LabelWidthCache fresh;
        // Emptied for each case so that the previous widths can't answer. The table reads the
        // fixture's cache and sees the replacement.
        labelWidths = fresh;
        labelWidths.store(buttons, c.button);
        labelWidths.store(statuses, c.status);
        EXPECT_EQ(table->actionColumnWidth(), c.width);
        // Still the two stored entries: the table found both and measured nothing new.
        EXPECT_EQ(labelWidths.count(), 2);
    }
}

TEST_F(RuledTable, TheActionColumnIsMeasuredOncePerList)
{
    const auto table = makeTable(numbered(1));
    const double width = table->actionColumnWidth();
    EXPECT_GE(width, 104);
    EXPECT_LE(width, 180);
    // One entry for the buttons and one for the statuses; asking again below adds none.
    EXPECT_EQ(labelWidths.count(), 2);
    EXPECT_EQ(table->actionColumnWidth(), width);
    EXPECT_EQ(labelWidths.count(), 2);
}

TEST_F(RuledTable, RowsAskForTheirDetailThroughTheTable)
{
    const auto table = makeTable(numbered(3));
    QStringList details;
    QObject::connect(table.get(), &RuledTablePresenter::detailRequested,
                     [&](const AppRecord &record) { details.append(record.id()); });
    table->rowFor(QStringLiteral("app02"))->select();
    EXPECT_EQ(details, QStringList{"app02"});
}

TEST_F(RuledTable, TheFirstRowsFadeInOnceOneAfterAnother)
{
    const auto table = makeTable(numbered(12));
    table->setStaggerIn(true);
    EXPECT_FALSE(table->revealed());
    table->appeared();
    EXPECT_TRUE(table->revealed());
    // Each row waits 0.04 longer than the one above, so row 3 waits 0.12. The delay stops growing
    // at 0.32, eight steps, which is why row 9 doesn't wait 0.36.
    EXPECT_DOUBLE_EQ(table->data(table->index(0), RuledTablePresenter::StaggerDelayRole).toDouble(), 0);
    EXPECT_DOUBLE_EQ(table->data(table->index(3), RuledTablePresenter::StaggerDelayRole).toDouble(), 0.12);
    EXPECT_DOUBLE_EQ(table->data(table->index(9), RuledTablePresenter::StaggerDelayRole).toDouble(), 0.32);

    // Without the fade nothing waits to be revealed.
    const auto still = makeTable(numbered(2));
    still->appeared();
    EXPECT_FALSE(still->revealed());
}

} // namespace
