#include "ui/foundation/RowsInput.h"
#include "ui/foundation/FieldListModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace quillmoss::test {
namespace {

QVariantMap category(const QString &name, int count)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("count"), count}};
}

TEST(RowsInput, ReadsAListModelByItsRolesAndFollowsItsEdits)
{
    auto model = std::make_unique<FieldListModel>(QByteArrayList{"name", "count"}, QStringLiteral("name"));
    model->setRows({category("Games", 4)});
    RowsInput input;
    QSignalSpy changed(&input, &RowsInput::rowsChanged);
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
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        changed.clear();
        model->setRows(edit.rows);
        EXPECT_EQ(input.rows(), edit.rows);
        EXPECT_EQ(changed.size(), 1);
    }

    // A model that goes leaves no rows, and one let go of is no longer followed.
    model.reset();
    EXPECT_TRUE(input.rows().isEmpty());
    FieldListModel other({"name", "count"});
    input.setValue(QVariant::fromValue<QObject *>(&other));
    input.setValue(QVariantList{category("Apps", 1)});
    changed.clear();
    other.setRows({category("Games", 4)});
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
    EXPECT_EQ(changed.size(), 1);
    // Anything else is no rows.
    input.setValue(QStringLiteral("Games"));
    EXPECT_TRUE(input.rows().isEmpty());
    EXPECT_EQ(changed.size(), 2);
}

} // namespace
} // namespace quillmoss::test
