/*
 * Checks the functions that decide which stretches of a pill's outline are inked, whether they
 * need frames, how far the arrow has turned, and how a path is cut to one stretch. A segment's
 * ends are shares of the outline's length, with 0 and 1 both at the middle of the top edge. That
 * is why a travelling segment may come back as two pieces, each of which can be cut out of the
 * capsule by itself. Time is passed in as seconds, so nothing here waits.
 */
#include "ui/window/PillProgress.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillmoss::PillProgress {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Segment's own
// namespace. It makes a failed list comparison print readable ranges.
void PrintTo(const Segment &segment, std::ostream *out)
{
    *out << "[" << segment.from << ", " << segment.to << "]";
}

} // namespace quillmoss::PillProgress

namespace quillmoss::test {
namespace {

using PillProgress::Segment;

// Adds up the lengths without looking for overlaps: 0.9 to 1 and 0 to 0.18 give 0.28.
double covered(const QList<Segment> &segments)
{
    double sum = 0;
    for (const Segment &segment : segments)
        sum += segment.to - segment.from;
    return sum;
}

TEST(PillSegments, KnownShareFillsFromTheStartClamped)
{
    struct Case {
        double fraction;
        double to;
    };
    // Shares outside 0 to 1 are clamped, so -0.4 ends at 0 and 1.7 at 1. A share of 0 still gives
    // one segment, from 0 to 0, and not an empty list.
    for (const Case &c : {Case{-0.4, 0}, Case{0, 0}, Case{0.25, 0.25}, Case{1, 1}, Case{1.7, 1}}) {
        SCOPED_TRACE(c.fraction);
        // The clock and reduce motion never move a known share, so a full outline cannot wrap.
        for (const double t : {0.0, 1.5, 1234.56})
            for (const bool reduce : {false, true})
                EXPECT_EQ(PillProgress::pillSegments(c.fraction, t, reduce), (QList<Segment>{{0, c.to}}));
    }
}

TEST(PillSegments, UnknownShareWithReduceMotionStandsStill)
{
    for (const double t : {0.0, 0.9, 1.3, 99.99})
        EXPECT_EQ(PillProgress::pillSegments(std::nullopt, t, true), (QList<Segment>{{0, 0.3}}));
}

TEST(PillSegments, TravellingSegmentSplitsWhereItCrossesTheStart)
{
    // Starts of 0.72 and beyond put the end past 1; the two pieces still cover 28 %.
    for (const double start : {0.0, 0.3, 0.72, 0.73, 0.9, 0.999}) {
        SCOPED_TRACE(start);
        // One lap takes 1.6 seconds. The seven whole laps must drop out and leave only the start:
        // for 0.9, t is 12.64, which is 7.9 laps.
        const double t = (7 + start) * 1.6;
        const QList<Segment> segments = PillProgress::pillSegments(std::nullopt, t, false);
        // A start of 0.72 ends right at 1 and stays in one piece; the small margin absorbs
        // rounding. From 0.9 the pieces are 0.9 to 1 and 0 to 0.18.
        ASSERT_EQ(segments.size(), start > 0.72 + 1e-9 ? 2 : 1);
        EXPECT_NEAR(segments.first().from, start, 1e-9);
        EXPECT_NEAR(covered(segments), 0.28, 1e-9);
        if (segments.size() == 2) {
            EXPECT_DOUBLE_EQ(segments[0].to, 1);
            EXPECT_DOUBLE_EQ(segments[1].from, 0);
        }
    }
}

TEST(PillSegments, OnlyTheTravellingSegmentNeedsFrames)
{
    EXPECT_TRUE(PillProgress::animates(std::nullopt, false));
    EXPECT_FALSE(PillProgress::animates(std::nullopt, true));
    EXPECT_FALSE(PillProgress::animates(0.4, false));
}

TEST(PillSegments, ArrowTurnsOncePerPeriodWithoutJumps)
{
    EXPECT_NEAR(PillProgress::arrowAngle(0), 0, 1e-9);
    // A turn takes 1.1 seconds, so 0.55 is half of one. Below, 11 seconds are ten full turns and
    // the added 0.275 is a quarter.
    EXPECT_NEAR(PillProgress::arrowAngle(0.55), 180, 1e-9);
    EXPECT_NEAR(PillProgress::arrowAngle(11 + 0.275), 90, 1e-6);
    // Times before the clock's origin still turn the same way.
    EXPECT_NEAR(PillProgress::arrowAngle(-0.275), 270, 1e-6);
}

TEST(PillOutline, TrimmedPiecesFollowTheCapsuleByLength)
{
    const QPainterPath outline = PillProgress::capsule(QRectF(0, 0, 200, 40));
    // The straight sides are 200 - 40 = 160 long each, and the two round ends together make a
    // circle of diameter 40. That comes to about 445.66.
    const double full = 2 * 160 + M_PI * 40;
    EXPECT_NEAR(outline.length(), full, 0.5);
    EXPECT_NEAR(outline.pointAtPercent(0).x(), 100, 1e-6);
    EXPECT_NEAR(outline.pointAtPercent(0).y(), 0, 1e-6);

    struct Case {
        double from;
        double to;
    };
    for (const Case &c : {Case{0, 0.25}, Case{0.72, 1}, Case{0, 1}, Case{0.1, 0.6}}) {
        SCOPED_TRACE(c.from);
        const QPainterPath piece = PillProgress::trimmed(outline, c.from, c.to);
        // A polyline along the arcs is a shade shorter than the arcs themselves.
        EXPECT_NEAR(piece.length(), (c.to - c.from) * full, 1.0);
        EXPECT_NEAR(QLineF(piece.pointAtPercent(0), outline.pointAtPercent(c.from)).length(), 0, 0.01);
        EXPECT_NEAR(QLineF(piece.pointAtPercent(1), outline.pointAtPercent(c.to)).length(), 0, 0.01);
    }
    // A stretch that is empty or runs backwards gives an empty path. Cutting does not wrap past
    // the start, so a segment crossing it has to be passed as two pieces.
    EXPECT_TRUE(PillProgress::trimmed(outline, 0.5, 0.5).isEmpty());
    EXPECT_TRUE(PillProgress::trimmed(outline, 0.7, 0.2).isEmpty());
}

} // namespace
} // namespace quillmoss::test
