#include "ui/foundation/RowEdits.h"

#include <gtest/gtest.h>

namespace quillmoss {
namespace {

// Applies `edits` as a view would, inserting from `after`.
QStringList applied(QStringList rows, const QList<RowEdit> &edits, const QStringList &after)
{
    for (const RowEdit &edit : edits) {
        if (edit.kind == RowEdit::Kind::remove)
            rows.remove(edit.first, edit.count);
        else if (edit.kind == RowEdit::Kind::move)
            rows.move(edit.first, edit.to);
        else
            for (int at = edit.first; at < edit.first + edit.count; ++at)
                rows.insert(at, after.at(at));
    }
    return rows;
}

TEST(RowEdits, TurnTheRowsIntoTheNextOnesKeepingWhatBothShare)
{
    using K = RowEdit::Kind;
    struct Case {
        QStringList before;
        QStringList after;
        QList<RowEdit> edits;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{"h", "a", "b"}, {"h", "a", "b"}, {}},
        // A section folds: its rows go in one run.
        {{"h1", "a", "b", "h2", "c"}, {"h1", "h2", "c"}, {{K::remove, 1, 2}}},
        // And opens again.
        {{"h1", "h2", "c"}, {"h1", "a", "b", "h2", "c"}, {{K::insert, 1, 2}}},
        // A row leaves one section for another: removed from the end first, then inserted.
        {{"h1", "x", "y", "h2", "z"}, {"h1", "y", "h2", "x2", "z"}, {{K::remove, 1, 1}, {K::insert, 3, 1}}},
        // Runs apart are told apart, the later removal first.
        {{"a", "b", "c", "d", "e"}, {"a", "c", "e"}, {{K::remove, 3, 1}, {K::remove, 1, 1}}},
        {{"a"}, {"b", "c"}, {{K::remove, 0, 1}, {K::insert, 0, 2}}},
        {{}, {"a", "b"}, {{K::insert, 0, 2}}},
        {{"a", "b"}, {}, {{K::remove, 0, 2}}},
    };
    for (const Case &c : cases) {
        const std::optional<QList<RowEdit>> edits = rowEdits(c.before, c.after);
        ASSERT_TRUE(edits.has_value()) << c.before.join(',').toStdString();
        EXPECT_EQ(*edits, c.edits) << c.before.join(',').toStdString() << " → " << c.after.join(',').toStdString();
        EXPECT_EQ(applied(c.before, *edits, c.after), c.after);
    }
}

TEST(RowEdits, AReorderIsToldAsAWhole)
{
    EXPECT_FALSE(rowEdits({"h1", "a", "h2", "b"}, {"h2", "b", "h1", "a"}).has_value());
    EXPECT_FALSE(rowEdits({"a", "b", "c"}, {"a", "c", "x", "b"}).has_value());
}

TEST(RowEdits, KeyedEditsMoveTheSharedRowsThatChangeTheirOrder)
{
    using K = RowEdit::Kind;
    struct Case {
        QStringList before;
        QStringList after;
        QList<RowEdit> edits;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, {"a", "b", "c"}, {}},
        // The last row to the top is one move.
        {{"a", "b", "c"}, {"c", "a", "b"}, {{K::move, 2, 1, 0}}},
        {{"a", "b", "c"}, {"b", "a", "c"}, {{K::move, 1, 1, 0}}},
        // Sections swap places with their rows.
        {{"h1", "a", "h2", "b"}, {"h2", "b", "h1", "a"}, {{K::move, 2, 1, 0}, {K::move, 3, 1, 1}}},
        // Removed first, then moved, then inserted.
        {{"a", "b", "c"}, {"a", "c", "x", "b"}, {{K::move, 2, 1, 1}, {K::insert, 2, 1}}},
        {{"x", "a", "b"}, {"b", "y", "a"}, {{K::remove, 0, 1}, {K::move, 1, 1, 0}, {K::insert, 1, 1}}},
        {{"a", "b"}, {"c"}, {{K::remove, 0, 2}, {K::insert, 0, 1}}},
    };
    for (const Case &c : cases) {
        const std::optional<QList<RowEdit>> edits = keyedRowEdits(c.before, c.after);
        ASSERT_TRUE(edits.has_value()) << c.before.join(',').toStdString();
        EXPECT_EQ(*edits, c.edits) << c.before.join(',').toStdString() << " → " << c.after.join(',').toStdString();
        EXPECT_EQ(applied(c.before, *edits, c.after), c.after);
    }
}

TEST(RowEdits, KeyedEditsHaveNoStepsForAnIdThatRepeats)
{
    EXPECT_FALSE(keyedRowEdits({"a", "a"}, {"a"}).has_value());
    EXPECT_FALSE(keyedRowEdits({"a"}, {"b", "b"}).has_value());
}

} // namespace
} // namespace quillmoss
