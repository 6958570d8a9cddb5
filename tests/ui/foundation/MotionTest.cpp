#include "ui/foundation/Motion.h"
#include "support/FakeDesktopAppearance.h"
#include "ui/foundation/AppAppearance.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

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

TEST(Motion, TheSplineFollowsTheSpringOverItsRun)
{
    for (const double response : {0.28, 0.4, 1.0}) {
        SCOPED_TRACE(response);
        const QEasingCurve curve = Motion::springCurve(response);
        const double run = Motion::springSeconds(response);
        for (int i = 0; i <= 100; ++i) {
            const double progress = i / 100.0;
            EXPECT_NEAR(curve.valueForProgress(progress), Motion::springValue(response, progress * run), 0.002)
                << "at " << progress;
        }
        // What QML takes: control, control, end, ..., ending at (1, 1).
        const QVariantList spline = Motion::springSpline(response);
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
