/*
 * Checks the path of the four-square mark by splitting it into subpaths and measuring their
 * bounding boxes, in a frame that is neither at the origin nor square.
 */
#include "app/WindowsMarkPath.h"

#include <QPainterPath>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

// The mark is laid out on the width alone, so a 22 × 11 frame overflows downwards.
TEST(WindowsMark, FourSquaresOnATwentyFourUnitGridAcrossTheWidth)
{
    const QPainterPath path = windowsMarkPath(QRectF(3, 5, 22, 11));
    const QList<QPolygonF> squares = path.toSubpathPolygons();
    ASSERT_EQ(squares.size(), 4);
    // One unit is 22 / 24 ≈ 0.917, so the second column starts 12.623 × 0.917 ≈ 11.57 in, which
    // leaves 22 − 11.57 = 10.43 for a square's side.
    const double unit = 22.0 / 24;
    const QPointF corners[] = {
        {3, 5}, {3 + 12.623 * unit, 5}, {3, 5 + 12.623 * unit}, {3 + 12.623 * unit, 5 + 12.623 * unit}};
    for (int i = 0; i < 4; ++i) {
        const QRectF square = squares.at(i).boundingRect();
        EXPECT_NEAR(square.width(), 10.43, 0.005) << i;
        EXPECT_NEAR(square.height(), 10.43, 0.005) << i;
        EXPECT_NEAR(square.left(), corners[i].x(), 1e-9) << i;
        EXPECT_NEAR(square.top(), corners[i].y(), 1e-9) << i;
    }
    EXPECT_NEAR(squares.at(2).boundingRect().top() - 5, 11.57, 0.005);
    EXPECT_NEAR(path.boundingRect().right(), 25, 1e-9);
    // The frame ends at 5 + 11 = 16; the mark, as tall as it is wide, reaches 27.
    EXPECT_GT(path.boundingRect().bottom(), 16);
    // The gap between the squares stays empty.
    EXPECT_FALSE(path.contains(QPointF(3 + 12 * unit, 8)));
}

} // namespace
