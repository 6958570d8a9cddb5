#include "app/MenuPeekPresenter.h"
#include "support/ModelFixture.h"

#include <QSignalSpy>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

class MenuPeek : public ModelFixture
{
protected:
    // "name|detail|kind" per row.
    QStringList shown() const
    {
        QStringList rows;
        for (const PeekEntry &row : peek.rows())
            rows.append(row.name + '|' + row.detail + '|' + QString::number(row.kind));
        return rows;
    }

    static AppRecord app(const QString &id, const QString &name, std::optional<QString> offered = std::nullopt)
    {
        return makeRecord(id, std::move(offered), UpdateSource::sparkle, name);
    }

    std::unique_ptr<QuillmossModel> model = makeModel();
    MenuPeekPresenter peek{*model};
};

TEST_F(MenuPeek, ManyPendingShowTheFirstThreeInRecordsOrder)
{
    QList<AppRecord> records;
    for (const char *name : {"Zed", "Mail", "Arc", "Bear", "Cal"})
        records.append(app(QString::fromUtf8(name).toLower(), QString::fromUtf8(name), QStringLiteral("2.0")));
    model->setRecords(records);
    EXPECT_EQ(shown(), (QStringList{"Zed|1.0 → 2.0|0", "Mail|1.0 → 2.0|1", "Arc|1.0 → 2.0|2"}));
}

TEST_F(MenuPeek, FewPendingAreFilledUpWithOtherAppsByName)
{
    QSignalSpy changed(&peek, &MenuPeekPresenter::rowsChanged);
    model->setRecords({app("z", "Zed"), app("ten", "App 10"), app("nine", "App 9"), app("p", "Pending", "1.1")});
    EXPECT_GE(changed.size(), 1);
    EXPECT_EQ(shown(), (QStringList{"Pending|1.0 → 1.1|0", "App 9|1.0|1", "App 10|1.0|2"}));
    const PeekEntry first = peek.rows().first();
    EXPECT_EQ(first.id, "p");
    EXPECT_EQ(first.iconPath, "/Applications/p.app");

    model->setRecords({app("b", "Beta"), app("a", "alpha"), app("c", "charlie", "3")});
    EXPECT_EQ(shown(), (QStringList{"charlie|1.0 → 3|0", "alpha|1.0|1", "Beta|1.0|2"}));
}

TEST_F(MenuPeek, EqualNamesKeepTheirRecordsOrder)
{
    model->setRecords({app("x2", "Same"), app("x1", "same"), app("x3", "Same")});
    QStringList ids;
    for (const PeekEntry &row : peek.rows())
        ids.append(row.id);
    EXPECT_EQ(ids, (QStringList{"x2", "x1", "x3"}));
}

TEST_F(MenuPeek, NoRecordsNoRows)
{
    EXPECT_TRUE(peek.rows().isEmpty());
    model->setRecords({app("only", "Only")});
    EXPECT_EQ(shown(), QStringList{"Only|1.0|0"});
}

} // namespace
