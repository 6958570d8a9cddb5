/*
 * Checks the poses of the decorations and cards in the empty-state art, and the map through which
 * views read the same decoration table by index.
 */
#include "ui/pages/EmptyArtGeometry.h"

#include <gtest/gtest.h>

using namespace quillmoss;

using Pose = EmptyArtGeometry::Pose;

// A hidden decoration already has its resting place and angle, so showing it changes only the last
// two values, from 0.2 and 0 to 1 and 1. Drifting then moves the square by (3, 2) and turns it by
// 10, from 45 to 55.
TEST(EmptyArtGeometry, DecorationsGrowInWhereTheyRestAndSwingTowardsTheirDrift)
{
    const auto &square = EmptyArtGeometry::decorations[1];
    struct Case {
        bool shown;
        bool drifting;
        Pose pose;
    } const cases[] = {
        {false, false, {{50, 34}, 45, 0.2, 0}},
        {true, false, {{50, 34}, 45, 1, 1}},
        {true, true, {{53, 36}, 55, 1, 1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EmptyArtGeometry::decorationPose(square, c.shown, c.drifting), c.pose) << c.shown << c.drifting;

    const auto &disc = EmptyArtGeometry::decorations[0];
    EXPECT_EQ(EmptyArtGeometry::decorationPose(disc, true, true), (Pose{{-52, -38}, 10, 1, 1}));
}

// The back card moves and turns to 12, while the front card keeps its place and turns the other
// way, to -6.
TEST(EmptyArtGeometry, CardsFanOutOnceShown)
{
    EXPECT_EQ(EmptyArtGeometry::backCardPose(false), (Pose{{0, 0}, 0, 1, 1}));
    EXPECT_EQ(EmptyArtGeometry::backCardPose(true), (Pose{{14, -6}, 12, 1, 1}));
    EXPECT_EQ(EmptyArtGeometry::frontCardPose(false), (Pose{{-6, 0}, 0, 1, 1}));
    EXPECT_EQ(EmptyArtGeometry::frontCardPose(true), (Pose{{-6, 0}, -6, 1, 1}));
}

TEST(EmptyArtGeometry, ViewsReadTheSameTableAndNothingOutsideIt)
{
    EmptyArtGeometry geometry;
    const QVariantMap ring = geometry.decoration(2, true, true);
    EXPECT_EQ(ring.value(QStringLiteral("shape")).value<EmptyArtGeometry::Shape>(), EmptyArtGeometry::Shape::ring);
    EXPECT_EQ(ring.value(QStringLiteral("shapeName")).toString(), QStringLiteral("ring"));
    EXPECT_EQ(ring.value(QStringLiteral("size")).toDouble(), 9);
    EXPECT_EQ(ring.value(QStringLiteral("x")).toDouble(), 42);
    EXPECT_EQ(ring.value(QStringLiteral("y")).toDouble(), -47);
    // One past the last decoration and one before the first: both give an empty map.
    EXPECT_TRUE(geometry.decoration(4, true, true).isEmpty());
    EXPECT_TRUE(geometry.decoration(-1, true, true).isEmpty());
    EXPECT_EQ(geometry.checkPathList().size(), 3);
    EXPECT_EQ(geometry.checkPathList().last().toPointF(), QPointF(44, 24));
}
