/*
 * Replaces lists of variant maps in a RowMapListModel and checks the steps it signals and the
 * content its roles then give. Rows are matched by their "id" entry, and a difference in another
 * entry is a change in place. Each case has its own model, watched by a model tester from before
 * its first fill.
 */
#include "ui/foundation/RowMapListModel.h"
#include "support/ModelSignalLog.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

// All maps share one note, so calling again with the same ids and another note changes every row
// but moves none.
QVariantList rows(const QStringList &ids, const QString &note = {})
{
    QVariantList maps;
    for (const QString &id : ids)
        maps.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("note"), note}});
    return maps;
}

TEST(RowMapListModel, FollowsTheMapsRowByRow)
{
    const struct {
        const char *name;
        QVariantList before;
        QVariantList after;
        // In "all at once", x goes and leaves a, b; b moves from 1 to 0, giving b, a; then y
        // enters at 1, giving b, y, a. Each step counts places in the list left by the step
        // before.
        QStringList steps;
    } cases[] = {
        {"unchanged", rows({"a", "b", "c"}), rows({"a", "b", "c"}), {}},
        {"reorder", rows({"a", "b", "c"}), rows({"c", "a", "b"}), {"move 2>0"}},
        {"front removed", rows({"a", "b", "c"}), rows({"b", "c"}), {"remove 0-0"}},
        {"middle inserted", rows({"a", "c"}), rows({"a", "b", "c"}), {"insert 1-1"}},
        {"every row changed", rows({"a", "b"}), rows({"a", "b"}, "open"), {"change 0-1"}},
        {"all at once", rows({"x", "a", "b"}), rows({"b", "y", "a"}), {"remove 0-0", "move 1>0", "insert 1-1"}},
        // Ids that repeat have no steps: the list is told as a whole.
        {"repeated id", rows({"a", "b"}), rows({"a", "a"}), {"reset"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RowMapListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRows(c.before);
        // Created after the first fill, which would otherwise be logged as a step.
        ModelSignalLog log(model);
        model.setRows(c.after);
        EXPECT_EQ(log.steps, c.steps);
        QVariantList shown;
        for (int at = 0; at < model.rowCount(); ++at)
            shown.append(model.index(at).data(RowMapListModel::RowRole));
        EXPECT_EQ(shown, c.after);
        QStringList ids;
        for (const QVariant &row : c.after)
            ids.append(row.toMap().value(QStringLiteral("id")).toString());
        EXPECT_EQ(roleColumn(model, "rowId"), ids);
    }
}

} // namespace
} // namespace quillmoss::test
