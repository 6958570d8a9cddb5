/*
 * Drives RowListModel from one list to another and checks the signals it sends, the rows it then
 * holds and what a QML delegate reads from it. Each table row names a before list, an after list
 * and the steps expected between them, and expectSteps plays it through a fresh model. NamedRow
 * has an id property and is followed by id, so a reorder is a move. PlainRow has none and is
 * followed by place, so the same reorder is a change.
 */
#include "ui/foundation/RowListModel.h"
#include "support/ModelSignalLog.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace quillmoss::test {
namespace {

// The id says which row it is, while value can differ under the same id; that is what separates a
// changed row from a replaced one.
struct NamedRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(int value MEMBER value)

public:
    QString id;
    int value = 0;

    // Compares both fields, so a row with the same id and another value is unequal. The checks on
    // whole lists rest on this.
    friend bool operator==(const NamedRow &, const NamedRow &) = default;
};

// Has no id property on purpose, which leaves the place in the list as the only way to match old
// rows with new.
struct PlainRow {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)

public:
    QString label;

    friend bool operator==(const PlainRow &, const PlainRow &) = default;
};

// Every row gets the same value, so two calls with equal ids and different values differ in value
// alone.
QList<NamedRow> named(const QStringList &ids, int value = 0)
{
    QList<NamedRow> rows;
    for (const QString &id : ids)
        rows.append({id, value});
    return rows;
}

QList<PlainRow> plain(const QStringList &labels)
{
    QList<PlainRow> rows;
    for (const QString &label : labels)
        rows.append({label});
    return rows;
}

// Reads through index and role as a view does, not through rows(), so the model's data path is
// checked too.
template <typename Row>
QStringList column(const RowListModel<Row> &model, QString Row::*field)
{
    QStringList values;
    for (int at = 0; at < model.rowCount(); ++at)
        values.append(model.index(at).data(RowListModelBase::RowRole).template value<Row>().*field);
    return values;
}

template <typename Row>
void expectSteps(const QList<Row> &before, const QList<Row> &after, const QStringList &steps, QString Row::*field)
{
    RowListModel<Row> model;
    // Attached before the first fill, so that fill is checked as well; a broken model rule ends
    // the run at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(before);
    // Starts after the first fill, so the log and the spy below hold only what the second setRows
    // sends.
    ModelSignalLog log(model);
    QSignalSpy counted(&model, &RowListModelBase::countChanged);
    model.setRows(after);
    EXPECT_EQ(log.steps, steps);
    // The count is told once however many steps there are, and not at all when the sizes match:
    // "shrunk" takes two steps for one signal, and "repeated" resets from two rows to two with
    // none.
    EXPECT_EQ(counted.size(), before.size() == after.size() ? 0 : 1);
    EXPECT_EQ(model.count(), after.size());
    EXPECT_EQ(model.rows(), after);
    QStringList expected;
    for (const Row &row : after)
        expected.append(row.*field);
    EXPECT_EQ(column(model, field), expected);
}

TEST(RowListModel, FollowsRowsWithAnIdByTheirIds)
{
    const struct {
        const char *name;
        QList<NamedRow> before;
        QList<NamedRow> after;
        // Ranges name the first and last row, both included; "move 2>0" takes the row at 2 to
        // place 0.
        QStringList steps;
    } cases[] = {
        {"unchanged", named({"a", "b"}), named({"a", "b"}), {}},
        {"reorder", named({"a", "b", "c"}), named({"c", "a", "b"}), {"move 2>0"}},
        {"front removed", named({"a", "b", "c"}), named({"b", "c"}), {"remove 0-0"}},
        {"middle inserted", named({"a", "c"}), named({"a", "b", "c"}), {"insert 1-1"}},
        {"values changed", named({"a", "b"}), named({"a", "b"}, 2), {"change 0-1"}},
        {"repeated", named({"a", "b"}), named({"a", "a"}), {"reset"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectSteps(c.before, c.after, c.steps, &NamedRow::id);
    }
}

TEST(RowListModel, FollowsRowsWithoutAnIdByTheirPlaces)
{
    // A reorder is a change in place, and rows come and go at the end.
    const struct {
        const char *name;
        QList<PlainRow> before;
        QList<PlainRow> after;
        // For "shrunk", rows 1 and 2 go first, then row 0 changes from a to b. The surviving b is
        // not recognised as the old one.
        QStringList steps;
    } cases[] = {
        {"reorder", plain({"a", "b"}), plain({"b", "a"}), {"change 0-1"}},
        {"grown", plain({"a"}), plain({"a", "b", "c"}), {"insert 1-2"}},
        {"shrunk", plain({"a", "b", "c"}), plain({"b"}), {"remove 1-2", "change 0-0"}},
        {"emptied", plain({"a", "b"}), {}, {"remove 0-1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectSteps(c.before, c.after, c.steps, &PlainRow::label);
    }
}

TEST(RowListModel, ADelegateReadsItsRowsFieldsByName)
{
    RowListModel<NamedRow> model;
    model.setRows({{QStringLiteral("a"), 4}, {QStringLiteral("b"), 7}});
    // The whole row sits under one role, so delegates reach its fields as row.id and row.value.
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray>{{RowListModelBase::RowRole, "row"}}));
    EXPECT_FALSE(model.index(0).data(Qt::DisplayRole).isValid());

    QQmlEngine engine;
    // Must be set before create(), as the Repeater looks up rows while it is being built. The
    // model is declared before the engine and so outlives it.
    engine.rootContext()->setContextProperty(QStringLiteral("rows"), &model);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Item {
            id: root

            property var seen: []
            Repeater {
                model: rows
                delegate: Item {
                    required property var row
                    Component.onCompleted: root.seen = root.seen.concat([row.id + "=" + row.value])
                }
            }
        }
    )",
                      {});
    // The caller owns what create() returns. Declared last, it is destroyed before the component,
    // the engine and the model it uses.
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    EXPECT_EQ(root->property("seen").toStringList(), (QStringList{"a=4", "b=7"}));
}

} // namespace
} // namespace quillmoss::test

#include "RowListModelTest.moc"
