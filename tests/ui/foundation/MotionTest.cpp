#include "ui/foundation/Motion.h"
#include "support/FakeDesktopAppearance.h"
#include "ui/foundation/AppAppearance.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace quillmoss;

TEST(Motion, TheSpringOfPointFourSeconds)
{
    EXPECT_NEAR(Motion::springValue(0.4, 0.4), 0.9864, 0.00005);
    EXPECT_NEAR(Motion::springValue(0.4, 0.1), 1 - (1 + M_PI / 2) * std::exp(-M_PI / 2), 1e-12);
    EXPECT_EQ(Motion::springValue(0.4, 0), 0);
    // It runs until it is within 0.1 % of its end.
    EXPECT_NEAR(Motion::springSeconds(0.4), 0.59, 0.005);
    EXPECT_NEAR(Motion::springValue(0.4, Motion::springSeconds(0.4) - 1e-9), 0.999, 0.0001);
    EXPECT_EQ(Motion::springValue(0.4, 0.6), 1);
}

// The springs the views ask for, with what an independent reckoning gives for them: the first
// swing past the end, e^(−πζ/√(1 − ζ²)), and the last moment the spring is more than 0.1 % away
// from its end, found by stepping the closed form in tenths of a millisecond.
struct SpringCase {
    Spring spring;
    double overshoot;
    double settles;
};

constexpr SpringCase springCases[] = {
    {{0.4}, 0, 0.588},             // critically damped
    {{0.5, 0.6}, 0.0948, 0.809},   // an empty state's art fanning out
    {{0.3, 0.86}, 0.0050, 0.4185}, // the selection sliding down the sidebar
    {{0.25, 0.9}, 0.0015, 0.3333}, // the Backups page's bulk controls
    {{0.8, 0.68}, 0.0543, 1.3198}, // the sidebar's mark turning
    {{0.55, 0.55}, 0.1263, 1.1047},
    {{0.4, 0}, 0, 0.588}, // a damping outside (0, 1] counts as 1
    {{0.4, 1.5}, 0, 0.588},
};

TEST(Motion, EachSpringSwingsPastItsEndAsFarAsItsDampingLetsItAndSettlesInTime)
{
    for (const SpringCase &row : springCases) {
        SCOPED_TRACE(testing::Message() << row.spring.response << " damped " << row.spring.damping);
        EXPECT_NEAR(Motion::springOvershoot(row.spring), row.overshoot, 0.00005);
        const double run = Motion::springSeconds(row.spring);
        EXPECT_NEAR(run, row.settles, 0.001);
        double furthest = 0;
        double lastAway = 0;
        for (int step = 1; step < 20000; ++step) {
            const double t = run * step / 20000;
            const double value = Motion::springValue(row.spring, t);
            furthest = std::max(furthest, value - 1);
            if (std::abs(1 - value) > 0.001)
                lastAway = t;
        }
        EXPECT_NEAR(furthest, row.overshoot, 0.0002);
        // It runs exactly as long as it takes to settle.
        EXPECT_NEAR(lastAway, run, 0.001);
        EXPECT_EQ(Motion::springValue(row.spring, run), 1);
        EXPECT_EQ(Motion::springVelocity(row.spring, run), 0);
    }
    // Damped to 0.9 it barely passes its end, and comes to rest sooner than without a swing.
    EXPECT_GT(Motion::springOvershoot({0.25, 0.9}), 0);
    EXPECT_LT(Motion::springOvershoot({0.25, 0.9}), 0.002);
    EXPECT_LT(Motion::springSeconds({0.25, 0.9}), Motion::springSeconds(0.25));
}

TEST(Motion, TheSplineFollowsTheSpringOverItsRun)
{
    std::vector<Spring> springs{0.28, 1.0};
    for (const SpringCase &row : springCases)
        springs.push_back(row.spring);
    for (const Spring spring : springs) {
        SCOPED_TRACE(testing::Message() << spring.response << " damped " << spring.damping);
        const QEasingCurve curve = Motion::springCurve(spring);
        const double run = Motion::springSeconds(spring);
        double furthest = 0;
        for (int i = 0; i <= 200; ++i) {
            const double progress = i / 200.0;
            EXPECT_NEAR(curve.valueForProgress(progress), Motion::springValue(spring, progress * run), 0.002)
                << "at " << progress;
            furthest = std::max(furthest, curve.valueForProgress(progress) - 1);
        }
        // The curve swings past its end with the spring, not clipped at 1.
        EXPECT_NEAR(furthest, Motion::springOvershoot(spring), 0.003);
        // What QML takes: control, control, end, ..., ending at (1, 1).
        const QVariantList spline = Motion::springSpline(spring);
        ASSERT_EQ(spline.size() % 6, 0);
        // Qt 6.4 writes past its room for a spline of more than ten pieces.
        EXPECT_LE(spline.size(), 60);
        EXPECT_EQ(spline.at(spline.size() - 2).toDouble(), 1);
        EXPECT_EQ(spline.last().toDouble(), 1);
    }
}

TEST(Motion, EaseOutIsTheBezierThroughPointFiveEight)
{
    EXPECT_EQ(Motion::easeOutSpline(), (QVariantList{0.0, 0.0, 0.58, 1.0, 1.0, 1.0}));
    // Its point at parameter s is (3·0.58·s²(1 − s) + s³, 3s²(1 − s) + s³).
    const QEasingCurve curve = Motion::easeOutCurve();
    for (const double s : {0.1, 0.3, 0.5, 0.8}) {
        const double x = 3 * 0.58 * s * s * (1 - s) + s * s * s;
        const double y = 3 * s * s * (1 - s) + s * s * s;
        EXPECT_NEAR(curve.valueForProgress(x), y, 0.001) << "at " << x;
    }
}

TEST(Motion, ReduceMotionMakesEveryDurationZero)
{
    test::FakeDesktopAppearance desktop;
    AppAppearance appearance(&desktop);
    Motion motion(appearance);
    QSignalSpy changed(&motion, &Motion::reduceMotionChanged);
    EXPECT_EQ(motion.duration(0.12), 120);
    EXPECT_EQ(motion.springDuration(0.4), 588);
    EXPECT_EQ(motion.duration(-1), 0);

    desktop.set({.reduceMotion = true});
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(motion.reduceMotion());
    EXPECT_EQ(motion.duration(0.12), 0);
    EXPECT_EQ(motion.springDuration(0.4), 0);

    // Another accessibility setting leaves motion alone.
    desktop.set({.reduceMotion = true, .reduceTransparency = true});
    EXPECT_EQ(changed.size(), 1);
}
