#include "FoundationHarness.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <chrono>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

// An eased value, a pause and then a second animation, and a timer: each kind Qt runs
// differently, a pause alone on a timer of its own.
constexpr const char *motionsQml = R"(
Item {
    id: root
    property real eased: 0
    property real delayed: 0
    property bool fired: false
    Behavior on eased { NumberAnimation { duration: 200 } }
    SequentialAnimation {
        id: later
        PauseAnimation { duration: 300 }
        NumberAnimation { target: root; property: "delayed"; to: 1; duration: 100 }
    }
    Timer { id: timer; interval: 500; onTriggered: root.fired = true }
    function go() { eased = 1; later.start(); timer.start(); }
})";

} // namespace

// Frames come one clock step apart; what a frame starts moves from the next, so each check
// stands a frame or more away from where a motion starts or ends.
TEST(MotionOnAClock, AnimationsPausesAndTimersMoveOnlyAsTheClockMoves)
{
    test::FakeClock clock;
    test::FoundationHarness harness;
    harness.runMotionOn(clock);
    const auto root = harness.create(motionsQml);
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QMetaObject::invokeMethod(root.get(), "go");
    const auto value = [&](const char *name) { return root->property(name).toDouble(); };

    const struct {
        std::chrono::milliseconds at;
        bool easing;
        double eased;
        bool delaying;
        double delayed;
        bool fired;
    } checks[] = {
        {112ms, true, 0, false, 0, false},  {256ms, false, 1, false, 0, false}, {352ms, false, 1, true, 0, false},
        {448ms, false, 1, false, 1, false}, {544ms, false, 1, false, 1, true},
    };
    std::chrono::milliseconds passed{0};
    for (const auto &check : checks) {
        SCOPED_TRACE(check.at.count());
        harness.passFrames(check.at - passed);
        passed = check.at;
        if (check.easing) {
            EXPECT_GT(value("eased"), 0);
            EXPECT_LT(value("eased"), 1);
        } else {
            EXPECT_EQ(value("eased"), check.eased);
        }
        if (check.delaying) {
            EXPECT_GT(value("delayed"), 0);
            EXPECT_LT(value("delayed"), 1);
        } else {
            EXPECT_EQ(value("delayed"), check.delayed);
        }
        EXPECT_EQ(root->property("fired").toBool(), check.fired);
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

// The clock moved by other means, a sleeper's wake-up, moves the views by as much.
TEST(MotionOnAClock, AClockAdvancedByTheTestMovesTheAnimationsToo)
{
    test::FakeClock clock;
    test::FoundationHarness harness;
    harness.runMotionOn(clock);
    const auto root = harness.create(motionsQml);
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QMetaObject::invokeMethod(root.get(), "go");
    harness.passFrames(32ms);
    clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(root->property("eased").toDouble(), 1);
    EXPECT_TRUE(root->property("fired").toBool());
}
