#include "FoundationHarness.h"
#include "support/FakeClock.h"
#include "ui/foundation/Motion.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace quillmoss::test {
namespace {

class RollingCountQml : public ::testing::Test
{
protected:
    RollingCountQml() { harness.runMotionOn(clock); }

    std::unique_ptr<QQuickItem> line(const QString &text, bool reduceMotion = false)
    {
        harness.desktop.set({.reduceMotion = reduceMotion});
        QQmlComponent component(&harness.engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/Foundation/RollingCount.qml")));
        auto item = FoundationHarness::createItem(component, {{QStringLiteral("text"), text}});
        if (item)
            harness.render(*item);
        return item;
    }

    static void collectPlaces(QQuickItem &item, std::vector<QQuickItem *> &into)
    {
        if (item.objectName() == QLatin1String("rollingPlace"))
            into.push_back(&item);
        for (QQuickItem *child : item.childItems())
            collectPlaces(*child, into);
    }

    // Every place of the line's numbers from left to right: "." where it stands still, "m" where
    // its digit turns over to another, "n" where a new place rolls in.
    static QString places(QQuickItem &line)
    {
        std::vector<QQuickItem *> found;
        collectPlaces(line, found);
        std::sort(found.begin(), found.end(), [&](QQuickItem *a, QQuickItem *b) {
            return a->mapToItem(&line, QPointF()).x() < b->mapToItem(&line, QPointF()).x();
        });
        QString states;
        for (QQuickItem *place : found) {
            if (place->property("roll").toDouble() >= 1)
                states += u'.';
            else
                states += place->property("leaving").toString().isEmpty() ? u'n' : u'm';
        }
        return states;
    }

    FakeClock clock;
    FoundationHarness harness;
};

// Each number of the line rolls on its own; translations may put them anywhere and group their
// digits.
TEST_F(RollingCountQml, CutsTheLineIntoWordsAndNumbers)
{
    const struct {
        QString text;
        QStringList runs;
    } cases[] = {
        {"3 selected", {"", "3", " selected"}},
        {"1,234 selected", {"", "1,234", " selected"}},
        {"Ausgewählt: 12", {"Ausgewählt: ", "12", ""}},
        {"Updating 2 of 13", {"Updating ", "2", " of ", "13", ""}},
        {"12. selected", {"", "12", ". selected"}},
        {"none", {"none"}},
        {"", {""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto item = line(c.text);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->property("runs").toStringList(), c.runs);
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// Places are matched from the right: only those whose digit changed turn, the rest stand still,
// and a place a number gains rolls in. Halfway through, a turning digit is on its way up.
TEST_F(RollingCountQml, OnlyTheChangedPlacesTurn)
{
    const struct {
        QString from;
        QString to;
        QString turning;
    } cases[] = {
        {"19", "20", "mm"},
        {"10", "11", ".m"},
        {"9", "10", "nm"},
        {"99 selected", "100 selected", "nmm"},
        {"1,234", "1,235", "....m"},
        {"Updating 2 of 3", "Updating 3 of 3", "m."},
        {"7", "7", "."},
        // A place lost is dropped: the units still turn.
        {"10", "9", "m"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.from + " -> " + c.to).toStdString());
        const auto item = line(c.from);
        ASSERT_TRUE(item);
        EXPECT_FALSE(places(*item).contains(QRegularExpression("[mn]"))) << "nothing turns at first";

        item->setProperty("text", c.to);
        const int duration = item->property("duration").toInt();
        harness.passFrames(std::chrono::milliseconds(duration / 3));
        EXPECT_EQ(places(*item), c.turning);
        std::vector<QQuickItem *> found;
        collectPlaces(*item, found);
        for (QQuickItem *place : found) {
            const double roll = place->property("roll").toDouble();
            if (roll < 1) {
                EXPECT_GT(roll, 0) << "it is moving";
            }
        }
        harness.passFrames(std::chrono::milliseconds(duration));
        EXPECT_EQ(places(*item), QString(c.turning).replace(QRegularExpression("[mn]"), "."));
        EXPECT_EQ(item->property("text").toString(), c.to);
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// A turn runs for the length and on the curve it is given, a spring of 0.5 s unless told.
TEST_F(RollingCountQml, ATurnTakesItsLength)
{
    const auto item = line(QStringLiteral("4"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->property("duration").toInt(), harness.foundation.motion().springMilliseconds(0.5));

    item->setProperty("duration", 200);
    item->setProperty("curve", Motion::easeOutSpline());
    item->setProperty("text", QStringLiteral("5"));
    harness.passFrames(160ms);
    EXPECT_EQ(places(*item), "m");
    harness.passFrames(64ms);
    EXPECT_EQ(places(*item), ".");
}

// Under Reduce Motion the digits change in place.
TEST_F(RollingCountQml, NothingTurnsUnderReduceMotion)
{
    const auto item = line(QStringLiteral("19"), true);
    ASSERT_TRUE(item);
    item->setProperty("text", QStringLiteral("120"));
    EXPECT_EQ(places(*item), "...");
    harness.passFrames(50ms);
    EXPECT_EQ(places(*item), "...");
}

} // namespace
} // namespace quillmoss::test
