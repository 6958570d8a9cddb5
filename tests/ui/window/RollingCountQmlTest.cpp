#include "FoundationHarness.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quillmoss::test {
namespace {

class RollingCountQml : public ::testing::Test
{
protected:
    std::unique_ptr<QQuickItem> line(const QString &text)
    {
        QQmlComponent component(&harness.engine, QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/Window/RollingCount.qml")));
        std::unique_ptr<QQuickItem> item(
            qobject_cast<QQuickItem *>(component.createWithInitialProperties({{QStringLiteral("text"), text}})));
        EXPECT_TRUE(item) << component.errorString().toStdString();
        return item;
    }

    // The places of the count caught mid-turn. A Repeater's items are the row's visual
    // children only, so the walk follows childItems().
    static int rolling(const QQuickItem &item)
    {
        int count = item.property("roll").isValid() && item.property("roll").toDouble() < 1 ? 1 : 0;
        for (const QQuickItem *child : item.childItems())
            count += rolling(*child);
        return count;
    }

    FoundationHarness harness;
};

// Only the count rolls; translations may put it anywhere in the line and group its digits.
TEST_F(RollingCountQml, FindsTheCountInTheLine)
{
    struct Case {
        const char16_t *text;
        const char16_t *before;
        const char16_t *count;
        const char16_t *after;
    };
    const Case cases[] = {
        {u"3 selected", u"", u"3", u" selected"},
        {u"1,234 selected", u"", u"1,234", u" selected"},
        {u"Ausgewählt: 12", u"Ausgewählt: ", u"12", u""},
        {u"12. selected, 4", u"", u"12", u". selected, 4"},
        {u"none", u"none", u"", u""},
    };
    for (const Case &c : cases) {
        const auto item = line(QString::fromUtf16(c.text));
        ASSERT_TRUE(item);
        const QVariantMap parts = item->property("parts").toMap();
        EXPECT_EQ(parts.value(QStringLiteral("before")).toString(), QString::fromUtf16(c.before));
        EXPECT_EQ(parts.value(QStringLiteral("count")).toString(), QString::fromUtf16(c.count));
        EXPECT_EQ(parts.value(QStringLiteral("after")).toString(), QString::fromUtf16(c.after));
    }
}

// Places are matched from the right: a new tens place leaves the units alone, and a change
// of the units turns that place only.
TEST_F(RollingCountQml, OnlyChangedPlacesTurn)
{
    const auto item = line(QStringLiteral("9 selected"));
    ASSERT_TRUE(item);
    if (item->property("reduceMotion").toBool())
        GTEST_SKIP() << "nothing turns under Reduce Motion";
    EXPECT_EQ(rolling(*item), 0);

    item->setProperty("text", QStringLiteral("19 selected"));
    EXPECT_EQ(rolling(*item), 0) << "the units stayed 9; the new place just appears";

    item->setProperty("text", QStringLiteral("18 selected"));
    EXPECT_EQ(rolling(*item), 1);
    QTRY_COMPARE_WITH_TIMEOUT(rolling(*item), 0, 2000);

    item->setProperty("text", QStringLiteral("27 selected"));
    EXPECT_EQ(rolling(*item), 2);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
