/*
 * Feeds a RowsInput either a typed row model or a plain list and checks that rows() gives the same
 * maps for both. A model stays connected: its later edits reach rows() and are told through
 * rowsChanged, until it is destroyed or another value takes its place. A plain list is told only
 * when it differs from the value already held.
 */
#include "ui/foundation/RowsInput.h"
#include "ui/foundation/RowListModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace quillmoss::test {
namespace {

// Named by its name, so a moved or removed category is one edit.
struct Category {
    // The property is called name though the member is id. The maps are keyed by the property, so
    // "name" is the key the tests expect.
    Q_GADGET
    Q_PROPERTY(QString name MEMBER id)
    Q_PROPERTY(int count MEMBER count)

public:
    QString id;
    int count = 0;

    friend bool operator==(const Category &, const Category &) = default;
};

// Builds the map a Category should be read as; typed() goes the other way, so one table serves as
// both input and expectation.
QVariantMap category(const QString &name, int count)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("count"), count}};
}

// The typed rows standing for those maps.
QList<Category> typed(const QVariantList &rows)
{
    QList<Category> list;
    for (const QVariant &row : rows)
        list.append({row.toMap().value("name").toString(), row.toMap().value("count").toInt()});
    return list;
}

TEST(RowsInput, ReadsATypedRowListByItsRowsFieldsAndFollowsItsEdits)
{
    auto model = std::make_unique<RowListModel<Category>>();
    model->setRows({{"Games", 4}});
    RowsInput input;
    QSignalSpy changed(&input, &RowsInput::rowsChanged);
    // The model travels as a QObject pointer in a variant, and the unique_ptr in the test still
    // owns it.
    input.setValue(QVariant::fromValue<QObject *>(model.get()));
    EXPECT_EQ(input.rows(), QVariantList{category("Games", 4)});
    EXPECT_EQ(changed.size(), 1);

    const struct {
        const char *name;
        QVariantList rows;
    } edits[] = {
        {"inserted", {category("Games", 4), category("Tools", 2)}},
        {"changed", {category("Games", 5), category("Tools", 2)}},
        {"moved", {category("Tools", 2), category("Games", 5)}},
        {"removed", {category("Games", 5)}},
    };
    // The cases run on one model, each starting from the rows the last one left, so their order
    // matters: "moved" swaps the two rows that "changed" leaves.
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        // Cleared for each case, so the single signal expected below belongs to that edit.
        changed.clear();
        model->setRows(typed(edit.rows));
        EXPECT_EQ(input.rows(), edit.rows);
        EXPECT_EQ(changed.size(), 1);
    }

    // A model that goes leaves no rows, and one let go of is no longer followed.
    model.reset();
    // No setValue comes between: the input has to notice by itself that its model was destroyed.
    EXPECT_TRUE(input.rows().isEmpty());
    RowListModel<Category> other;
    input.setValue(QVariant::fromValue<QObject *>(&other));
    // Replacing the model with a list must end the connection, or the edit to other below would
    // still send a signal.
    input.setValue(QVariantList{category("Apps", 1)});
    changed.clear();
    other.setRows({{"Games", 4}});
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(input.rows(), QVariantList{category("Apps", 1)});
}

TEST(RowsInput, TakesAPlainListAsItIsAndTellsOnlyADifference)
{
    RowsInput input;
    QSignalSpy changed(&input, &RowsInput::rowsChanged);
    const QVariantList rows{category("Games", 4)};
    input.setValue(rows);
    input.setValue(rows);
    EXPECT_EQ(input.rows(), rows);
    EXPECT_EQ(input.value(), QVariant(rows));
    // Two equal lists were set, but only the first was a change.
    EXPECT_EQ(changed.size(), 1);
    // Anything else is no rows.
    input.setValue(QStringLiteral("Games"));
    // A string is not split or wrapped into a row. Going from one row to none is the second
    // signal.
    EXPECT_TRUE(input.rows().isEmpty());
    EXPECT_EQ(changed.size(), 2);
}

} // namespace
} // namespace quillmoss::test

#include "RowsInputTest.moc"
