/*
 * Checks the rules behind a table of updates (sorting, store rows at the end, ticking, column
 * width, fade delays) and the row window that grows as a list is scrolled. The rules are called as
 * plain functions: rows, sort order and ticked ids go in, and a new list, set or number comes
 * back, so no test leaves state for another. Small builders make the rows, and results are
 * compared as lists of names or sets of ids.
 */
#include "ui/pages/RuledTableRules.h"
#include "ui/pages/RowWindow.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

using Rows = RuledTableRules::Rows;
using Sort = RuledTableRules::Sort;

// The id is "id." plus the name, which is why tests can write "id.a" for row("a"). As built, the
// row can be ticked; the other builders and some tests change one thing to take that away. Sizes
// left out stay unset rather than zero, which the size fallback depends on.
RuledTableRules::Named row(const char *name, std::optional<qint64> downloadSize = std::nullopt,
                           std::optional<qint64> sizeOnDisk = std::nullopt)
{
    AppRecord record;
    record.app.bundleIdentifier = QStringLiteral("id.") + QString::fromUtf8(name);
    record.app.name = QString::fromUtf8(name);
    record.app.source = UpdateSource::sparkle;
    record.app.sizeOnDisk = sizeOnDisk;
    AvailableUpdate update;
    update.shortVersion = QStringLiteral("2.0");
    update.via = UpdateSource::sparkle;
    update.downloadURL = QUrl(QStringLiteral("https://example.com/a.zip"));
    update.downloadSize = downloadSize;
    record.update = update;
    return {record, record.app.name};
}

RuledTableRules::Named storeOnly(const char *name)
{
    RuledTableRules::Named named = row(name);
    named.record.update->via = UpdateSource::macAppStore;
    return named;
}

RuledTableRules::Named withoutUpdate(const char *name, std::optional<qint64> sizeOnDisk)
{
    // The size on disk belongs to the app and not to the update, so it is still there after the
    // update is dropped below.
    RuledTableRules::Named named = row(name, std::nullopt, sizeOnDisk);
    named.record.update.reset();
    return named;
}

QStringList names(const Rows &rows)
{
    QStringList out;
    for (const auto &named : rows)
        out.append(named.name);
    return out;
}

QCollator englishNumeric()
{
    // The locale is fixed so that the expected orders do not change with the machine's settings.
    // Numeric mode compares runs of digits as numbers and so puts "App 9" before "App 10"; plain
    // text order would reverse them.
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

} // namespace

TEST(RuledTableRules, SortsByNameOrSizeAndOtherwiseKeepsThePageOrder)
{
    // The rows hold two ties (5 and 9) and one missing size, and start in an order that matches no
    // sort. "App 10" stands before "App 9" here, so a tie left in page order would show up as a
    // wrong result.
    const Rows rows = {row("App 10", 5), row("beta", 9), row("App 9", 5), row("Zed"), row("alpha", 9)};
    struct Case {
        Sort sort;
        QStringList expected;
    } const cases[] = {
        {{QString(), true}, {"App 10", "beta", "App 9", "Zed", "alpha"}},
        {{QStringLiteral("date"), false}, {"App 10", "beta", "App 9", "Zed", "alpha"}},
        {{QStringLiteral("name"), true}, {"alpha", "App 9", "App 10", "beta", "Zed"}},
        {{QStringLiteral("name"), false}, {"Zed", "beta", "App 10", "App 9", "alpha"}},
        // Ties read A to Z both ways; no size at all counts as -1.
        {{QStringLiteral("size"), true}, {"Zed", "App 9", "App 10", "alpha", "beta"}},
        {{QStringLiteral("size"), false}, {"alpha", "beta", "App 9", "App 10", "Zed"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.sort.key + (c.sort.ascending ? " up" : " down")).toStdString());
        EXPECT_EQ(names(RuledTableRules::sorted(rows, c.sort, englishNumeric())), c.expected);
    }
}

TEST(RuledTableRules, SizeFallsBackFromDeltaToDownloadToDisk)
{
    // This row has all three sizes, so 3 can only come from the delta taking precedence over 80
    // and 900. Each line after it removes the source that won before.
    RuledTableRules::Named delta = row("a", 80, 900);
    delta.record.update->deltaSize = 3;
    EXPECT_EQ(RuledTableRules::sizeValue(delta.record), 3);
    EXPECT_EQ(RuledTableRules::sizeValue(row("b", 80, 900).record), 80);
    EXPECT_EQ(RuledTableRules::sizeValue(row("c", std::nullopt, 900).record), 900);
    EXPECT_EQ(RuledTableRules::sizeValue(withoutUpdate("d", 700).record), 700);
    // With no size anywhere the value is -1, below any real size, which puts such rows first when
    // sizes ascend and last when they descend.
    EXPECT_EQ(RuledTableRules::sizeValue(row("e").record), -1);
}

TEST(RuledTableRules, HeaderClicksStartSizesLargestFirstAndFlipTheCurrentColumn)
{
    // The old direction is ascending, yet a first click on size gives descending: the starting
    // direction depends on the column clicked, not on the sort before it.
    const Sort none{QString(), true};
    EXPECT_EQ(RuledTableRules::sortBy(none, QStringLiteral("size")), (Sort{QStringLiteral("size"), false}));
    EXPECT_EQ(RuledTableRules::sortBy(none, QStringLiteral("name")), (Sort{QStringLiteral("name"), true}));
    EXPECT_EQ(RuledTableRules::sortBy({QStringLiteral("size"), false}, QStringLiteral("size")),
              (Sort{QStringLiteral("size"), true}));
    // Leaving size while it is descending starts name ascending, so a direction is flipped only
    // when the same column is clicked again.
    EXPECT_EQ(RuledTableRules::sortBy({QStringLiteral("size"), false}, QStringLiteral("name")),
              (Sort{QStringLiteral("name"), true}));
}

TEST(RuledTableRules, StoreOnlyRowsGoLastUnderOneNote)
{
    // Store rows and installable rows alternate, so the result shows that both groups keep their
    // own order: a, b, then s1, s2. The note belongs to the first store row, s1.
    const Rows rows = {storeOnly("s1"), row("a"), storeOnly("s2"), row("b")};
    const Rows shown = RuledTableRules::displayed(rows, true);
    EXPECT_EQ(names(shown), (QStringList{"a", "b", "s1", "s2"}));
    EXPECT_EQ(RuledTableRules::storeNoteRowID(shown, true), QStringLiteral("id.s1"));

    // Without the note the rows stay where they were, and no row carries it even though store rows
    // are present.
    EXPECT_EQ(names(RuledTableRules::displayed(rows, false)), names(rows));
    EXPECT_EQ(RuledTableRules::storeNoteRowID(rows, false), std::nullopt);
    EXPECT_EQ(RuledTableRules::storeNoteRowID(RuledTableRules::displayed({row("a")}, true), true), std::nullopt);

    // The note's row can be the first; the view draws no hairline above the first row.
    const Rows onlyStore = RuledTableRules::displayed({storeOnly("s1"), storeOnly("s2")}, true);
    EXPECT_EQ(RuledTableRules::storeNoteRowID(onlyStore, true), onlyStore.first().record.id());
}

TEST(RuledTableRules, OnlyRowsThisProgramInstallsCanBeTicked)
{
    // The source is still one that can be installed; the takeover flag alone is what makes this
    // row impossible to tick.
    RuledTableRules::Named takesOver = row("takes over");
    takesOver.record.update->takesOverCopy = true;
    const Rows none = {storeOnly("s"), takesOver, withoutUpdate("plain", 1)};
    EXPECT_TRUE(RuledTableRules::selectableIDs(none).isEmpty());
    // With nothing to tick the answer is false, not true for an empty list, so a select-all box
    // over such rows does not show as ticked.
    EXPECT_FALSE(RuledTableRules::allSelected(none, {}));
    // Toggling a row that cannot be ticked hands back the given set unchanged, here just "x".
    for (const auto &named : none)
        EXPECT_EQ(RuledTableRules::toggled(named.record, {QStringLiteral("x")}), (RuledTableRules::IdSet{"x"}));

    const Rows some = {row("a"), storeOnly("s"), row("b")};
    EXPECT_EQ(RuledTableRules::toggled(some[0].record, {}), (RuledTableRules::IdSet{"id.a"}));
    EXPECT_EQ(RuledTableRules::toggled(some[0].record, {"id.a", "id.b"}), (RuledTableRules::IdSet{"id.b"}));
}

TEST(RuledTableRules, SelectAllTicksExactlyTheSelectableRowsOrClearsEverything)
{
    const Rows rows = {row("a"), storeOnly("s"), row("b")};
    // "id.b" is missing, and the ticked store row "id.s" does not make up for it.
    EXPECT_FALSE(RuledTableRules::allSelected(rows, {"id.a", "id.s"}));
    // The result is built from the selectable rows alone, so both the store row and the id that is
    // no longer listed drop out.
    EXPECT_EQ(RuledTableRules::selectAll(rows, {"id.a", "id.s", "gone"}), (RuledTableRules::IdSet{"id.a", "id.b"}));
    // Ids beyond the selectable ones do not stop the table from counting as fully ticked. Clearing
    // then removes these extras too, not just "id.a" and "id.b".
    const RuledTableRules::IdSet extra{"id.a", "id.b", "id.s", "gone"};
    EXPECT_TRUE(RuledTableRules::allSelected(rows, extra));
    EXPECT_TRUE(RuledTableRules::selectAll(rows, extra).isEmpty());
}

TEST(RuledTableRules, ActionColumnStaysBetween104And180)
{
    // The widths fit the larger of the button and the status plus 10, held between 104 and 180.
    // For 120 and 115 that is 125, since 115 + 10 beats 120; for 130 and 100 the button wins with
    // 130.
    struct Case {
        double button;
        double status;
        double width;
    } const cases[] = {
        {50, 40, 104}, {-20, -30, 104}, {120, 115, 125}, {130, 100, 130}, {300, 10, 180}, {10, 400, 180},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RuledTableRules::actionColumnWidth(c.button, c.status), c.width) << c.button << " " << c.status;
}

TEST(RuledTableRules, RowsFadeInOneAfterAnotherUpToTheNinth)
{
    EXPECT_DOUBLE_EQ(RuledTableRules::staggerDelay(0), 0);
    // Each row waits 0.04 longer than the one above: 3 × 0.04 = 0.12. Index 8, the ninth row,
    // reaches 0.32, and index 40 gets no more than that.
    EXPECT_DOUBLE_EQ(RuledTableRules::staggerDelay(3), 0.12);
    EXPECT_DOUBLE_EQ(RuledTableRules::staggerDelay(8), 0.32);
    EXPECT_DOUBLE_EQ(RuledTableRules::staggerDelay(40), 0.32);
}

TEST(RowWindow, GrowsByAPageAndStartsOverForADifferentCount)
{
    RowWindow window;
    EXPECT_EQ(window.shown(), 14);
    EXPECT_TRUE(window.hasMore(30));
    // A page is 14 rows and the window stops at the count passed in: 14 + 14 = 28, then 30 rather
    // than 42. Reaching the end again changes nothing.
    window.reach(30);
    EXPECT_EQ(window.shown(), 28);
    window.reach(30);
    EXPECT_EQ(window.shown(), 30);
    EXPECT_FALSE(window.hasMore(30));
    window.reach(30);
    EXPECT_EQ(window.shown(), 30);
    window.countChanged();
    EXPECT_EQ(window.shown(), 14);
}

TEST(RowWindow, AHighlightedRowBeyondTheWindowIsBuilt)
{
    RowWindow window;
    window.reveal(5);
    EXPECT_EQ(window.shown(), 14);
    // The argument is an index from zero, so showing row 24 takes 25 rows. The window grows just
    // far enough and is not rounded up to a full page of 28.
    window.reveal(24);
    EXPECT_EQ(window.shown(), 25);
}
