#include "ui/foundation/TrimmedStroke.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillmoss;

namespace {

// The columns a stroke inks along the line y = 20 of a white strip 160 wide.
struct Inked {
    int first = -1;
    int last = -1;
    int count = 0;
};

Inked strokeAcross(const QPainterPath &path, double width, Qt::PenCapStyle cap, double drawn)
{
    QImage image(160, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    strokeTrimmed(painter, path, QPen(Qt::black, width, Qt::SolidLine, cap, Qt::RoundJoin), drawn);
    painter.end();
    Inked inked;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                inked.first = inked.first < 0 ? x : inked.first;
                inked.last = x;
                ++inked.count;
            }
        }
    }
    return inked;
}

QPainterPath line(double from, double to)
{
    QPainterPath path(QPointF(from, 20));
    path.lineTo(to, 20);
    return path;
}

} // namespace

TEST(TrimmedStroke, OneDashAsLongAsTheDrawnPartThenAGapPastTheEnd)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double length, lineWidth, drawn;
        QList<qreal> pattern;
    } const cases[] = {
        // In line widths: 100 points at 4 wide are 25 widths.
        {100, 4, 0.5, {12.5, 26}},
        {100, 4, 0, {0, 26}},
        {100, 4, -0.5, {0, 26}},
        {100, 2.5, 0.1, {4, 41}},
        // Whole or more: a solid line.
        {100, 4, 1, {}},
        {100, 4, 1.5, {}},
        // No width to measure dashes by: solid, and the stroke draws nothing anyway.
        {100, 0, 0.5, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " " << c.lineWidth << " " << c.drawn);
        const QList<qreal> pattern = firstDashPattern(c.length, c.lineWidth, c.drawn);
        ASSERT_EQ(pattern.size(), c.pattern.size());
        for (qsizetype i = 0; i < pattern.size(); ++i)
            EXPECT_DOUBLE_EQ(pattern[i], c.pattern[i]) << i;
    }
    // A dash pattern of NaN would stroke nothing predictable; NaN draws nothing at all.
    EXPECT_EQ(strokeAcross(line(20, 120), 4, Qt::RoundCap, nan).count, 0);
}

TEST(TrimmedStroke, DrawsFromTheStartToTheDrawnShareAndNoFurther)
{
    // A line from x 20 to 120, 4 wide: round caps reach 2 beyond the drawn part, flat ones do not.
    struct Case {
        double drawn;
        Qt::PenCapStyle cap;
        int first, last;
    } const cases[] = {
        {1, Qt::FlatCap, 20, 119},   {0.5, Qt::FlatCap, 20, 69}, {0.25, Qt::FlatCap, 20, 44},
        {0.5, Qt::RoundCap, 18, 71}, {1, Qt::RoundCap, 18, 121}, {2, Qt::RoundCap, 18, 121},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawn << " cap " << c.cap);
        const Inked inked = strokeAcross(line(20, 120), 4, c.cap, c.drawn);
        EXPECT_NEAR(inked.first, c.first, 1);
        EXPECT_NEAR(inked.last, c.last, 1);
    }
}

TEST(TrimmedStroke, NothingAtAllLeavesNoDotOfTheRoundCap)
{
    for (const double drawn : {0.0, -1.0}) {
        SCOPED_TRACE(drawn);
        EXPECT_EQ(strokeAcross(line(20, 120), 6, Qt::RoundCap, drawn).count, 0);
    }
    EXPECT_EQ(strokeAcross(line(20, 120), 0, Qt::RoundCap, 1).count, 0);
    // The smallest drawn share is a dot, not nothing.
    EXPECT_GT(strokeAcross(line(20, 120), 6, Qt::RoundCap, 0.001).count, 0);
}

TEST(TrimmedStroke, ABentPathIsTrimmedAlongItsLengthNotItsWidth)
{
    // Right 60 points, then back left 60 points 10 lower: half of it is the first leg alone.
    QPainterPath path(QPointF(40, 15));
    path.lineTo(100, 15);
    path.lineTo(100, 25);
    path.lineTo(40, 25);
    const double half = 65.0 / 130;
    const Inked firstLeg = strokeAcross(path, 2, Qt::FlatCap, half);
    EXPECT_NEAR(firstLeg.first, 40, 1);
    EXPECT_NEAR(firstLeg.last, 100, 1);
    // The dash ends on the way down, so nothing of the way back is drawn: ink only about y 15.
    QImage image(160, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    strokeTrimmed(painter, path, QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin), half);
    painter.end();
    for (int x = 40; x < 95; ++x)
        EXPECT_GE(qGray(image.pixel(x, 25)), 128) << x;
}
