#include "FoundationHarness.h"
#include "ui/detail/WrappingLines.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(WrappingLines, MeasuresAndBreaks)
{
    const QList<QSizeF> two{{40, 20}, {50, 20}};
    const QList<QSizeF> three{{40, 20}, {50, 30}, {30, 10}};
    const struct {
        const char *name;
        QList<QSizeF> sizes;
        std::optional<qreal> width;
        qreal lineSpacing;
        QSizeF size;
        int lines;
    } cases[] = {
        {"exactly full stays on one line", two, 100, 0, {100, 20}, 1},
        {"one point less wraps", two, 99, 0, {99, 40}, 2},
        {"width 0 puts each on its own line", three, 0, 8, {0, 76}, 3},
        {"no width proposed: one line, widest", three, std::nullopt, 8, {140, 30}, 1},
        {"a proposed width is answered", two, 500, 0, {500, 20}, 1},
        {"none", {}, std::nullopt, 8, {0, 0}, 0},
        {"none with a width", {}, 300, 8, {300, 0}, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(measureWrapped(c.sizes, c.width, 10, c.lineSpacing), c.size) << c.name;
        EXPECT_EQ(breakIntoLines(c.sizes, c.width.value_or(1e9), 10).size(), c.lines) << c.name;
    }
}

TEST(WrappingLines, PlacesLinesLeftAndCentresLowChildren)
{
    // The low child is centred in its line; the too-wide one stands alone at the left.
    const QList<QSizeF> sizes{{40, 20}, {30, 10}, {200, 16}, {20, 16}};
    const QList<WrappedLine> lines = breakIntoLines(sizes, 100, 10);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], (WrappedLine{{0, 1}, 80, 20}));
    EXPECT_EQ(lines[1], (WrappedLine{{2}, 200, 16}));
    EXPECT_EQ(lines[2], (WrappedLine{{3}, 20, 16}));
    EXPECT_EQ(placeWrapped(sizes, 100, 10, 8), (QList<QPointF>{{0, 0}, {50, 5}, {0, 28}, {0, 52}}));
    EXPECT_TRUE(placeWrapped({}, 100, 10, 8).isEmpty());
}

TEST(WrappingRow, LaysOutItsChildrenInQml)
{
    test::FoundationHarness harness;
    const std::unique_ptr<QObject> made = harness.create(R"(
import Quillmoss.Detail
WrappingRow {
    width: 99
    height: implicitHeight
    spacing: 10
    lineSpacing: 8
    Rectangle { implicitWidth: 40; implicitHeight: 20 }
    Repeater {
        model: 1
        Rectangle { implicitWidth: 50; implicitHeight: 10 }
    }
    Rectangle { visible: false; implicitWidth: 500; implicitHeight: 500 }
}
)");
    auto *row = qobject_cast<QQuickItem *>(made.get());
    ASSERT_TRUE(row) << test::describe(harness.warnings).toStdString();
    harness.render(*row);
    QList<QQuickItem *> shown;
    for (QQuickItem *child : row->childItems()) {
        if (child->isVisible() && child->implicitWidth() > 0)
            shown.append(child);
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0]->position(), QPointF(0, 0));
    EXPECT_EQ(shown[1]->position(), QPointF(0, 28));
    EXPECT_EQ(shown[1]->size(), QSizeF(50, 10));
    EXPECT_EQ(row->implicitWidth(), 100);
    EXPECT_EQ(row->implicitHeight(), 38);
    row->setWidth(100);
    harness.render(*row);
    EXPECT_EQ(shown[1]->position(), QPointF(50, 5));
    EXPECT_EQ(row->implicitHeight(), 20);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
