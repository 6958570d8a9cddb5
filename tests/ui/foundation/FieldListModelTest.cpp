/*
 * Checks which model signals setRows() sends when one list of rows replaces another, and that the
 * roles then read back the new rows. Each case runs on a fresh model, with Qt's model tester
 * watching and ModelSignalLog writing the signals down as steps.
 */
#include "ui/foundation/FieldListModel.h"
#include "support/ModelSignalLog.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

// The rows share one value, so two calls with the same labels and different values differ in
// content but not in id.
QVariantList rows(const QStringList &labels, const QString &value = {})
{
    QVariantList maps;
    for (const QString &label : labels)
        maps.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    return maps;
}

TEST(FieldListModel, FollowsTheRowsRowByRow)
{
    const struct {
        const char *name;
        // Names the field that identifies a row; empty matches rows by position.
        QString idField;
        QVariantList before;
        QVariantList after;
        // Steps give first and last row, a move its source and target: "move 2>0" takes c to the
        // front of a, b, c. Repeated ids cannot tell rows apart, so a reset is expected.
        QStringList steps;
    } cases[] = {
        {"by id, unchanged", "label", rows({"a", "b"}), rows({"a", "b"}), {}},
        {"by id, reorder", "label", rows({"a", "b", "c"}), rows({"c", "a", "b"}), {"move 2>0"}},
        {"by id, front removed", "label", rows({"a", "b", "c"}), rows({"b", "c"}), {"remove 0-0"}},
        {"by id, middle inserted", "label", rows({"a", "c"}), rows({"a", "b", "c"}), {"insert 1-1"}},
        {"by id, values changed", "label", rows({"a", "b"}), rows({"a", "b"}, "2"), {"change 0-1"}},
        {"by id, repeated", "label", rows({"a", "b"}), rows({"a", "a"}), {"reset"}},
        // Without an id a reorder is a change in place, and rows come and go at the end.
        {"by position, reorder", {}, rows({"a", "b"}), rows({"b", "a"}), {"change 0-1"}},
        {"by position, grown", {}, rows({"a"}), rows({"a", "b", "c"}), {"insert 1-2"}},
        {"by position, shrunk", {}, rows({"a", "b", "c"}), rows({"b"}), {"remove 1-2", "change 0-0"}},
        {"by position, emptied", {}, rows({"a", "b"}), {}, {"remove 0-1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FieldListModel model({"label", "value"}, c.idField);
        // Attached before the first fill, so that is checked too; Fatal ends the test program at
        // the first broken model rule.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRows(c.before);
        // The log and the spy come after the first fill, so they see only the step from before to
        // after.
        ModelSignalLog log(model);
        QSignalSpy counted(&model, &FieldListModel::countChanged);
        model.setRows(c.after);
        EXPECT_EQ(log.steps, c.steps);
        // A change of size is told once however many steps it takes; a reorder or a change of
        // values does not tell it.
        EXPECT_EQ(counted.size(), c.before.size() == c.after.size() ? 0 : 1);
        EXPECT_EQ(model.count(), c.after.size());
        QStringList labels;
        QStringList values;
        for (const QVariant &row : c.after) {
            labels.append(row.toMap().value(QStringLiteral("label")).toString());
            values.append(row.toMap().value(QStringLiteral("value")).toString());
        }
        EXPECT_EQ(roleColumn(model, "label"), labels);
        EXPECT_EQ(roleColumn(model, "value"), values);
    }
}

TEST(FieldListModel, NamesARoleForEachFieldAndOnlyThose)
{
    FieldListModel model({"text", "help"});
    const QHash<int, QByteArray> names = model.roleNames();
    EXPECT_EQ(names.size(), 2);
    // The hash runs from number to name, so key() searches it backwards; -1 marks a name without a
    // role.
    const int text = names.key("text", -1);
    const int help = names.key("help", -1);
    ASSERT_NE(text, -1);
    ASSERT_NE(help, -1);

    // A field the row lacks and one the list does not name both read as nothing.
    model.setRows({QVariantMap{{QStringLiteral("text"), QStringLiteral("Beta")}, {QStringLiteral("extra"), 1}}});
    const QModelIndex row = model.index(0);
    EXPECT_EQ(row.data(text).toString(), QStringLiteral("Beta"));
    EXPECT_FALSE(row.data(help).isValid());
    EXPECT_FALSE(row.data(Qt::DisplayRole).isValid());
    EXPECT_FALSE(row.data(Qt::UserRole + 3).isValid());
}

} // namespace
} // namespace quillmoss::test
