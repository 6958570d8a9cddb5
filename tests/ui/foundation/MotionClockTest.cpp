#include "FoundationHarness.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointF>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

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

namespace {

// One motion of the shared pieces: what `go()` sets off in `qml`, and the value `probe` reads
// from the root, somewhere strictly between `from` and `to` at `middle` and at `to` from `end`.
struct ViewMotion {
    const char *name;
    const char *qml;
    std::function<double(QQuickItem &)> probe;
    double from;
    double to;
    std::chrono::milliseconds middle;
    std::chrono::milliseconds end;
};

double named(QQuickItem &root, const char *name, const char *property)
{
    QQuickItem *item = test::findNamedItem(root, QString::fromLatin1(name));
    return item ? item->property(property).toDouble() : std::nan("");
}

const ViewMotion viewMotions[] = {
    {"a line under a row springs open and fades in",
     R"(Item {
            width: 200; height: 100
            SpringReveal { objectName: "reveal"; width: 200; Rectangle { width: 200; height: 40 } }
            function go() { children[0].open = true; }
        })",
     [](QQuickItem &root) { return named(root, "reveal", "height"); }, 0, 40, 96ms, 400ms},
    {"and fades in as it opens",
     R"(Item {
            width: 200; height: 100
            SpringReveal { objectName: "reveal"; width: 200; Rectangle { width: 200; height: 40 } }
            function go() { children[0].open = true; }
        })",
     [](QQuickItem &root) { return named(root, "reveal", "opacity"); }, 0, 1, 96ms, 400ms},
    {"closes the same way",
     R"(Item {
            width: 200; height: 100
            SpringReveal { objectName: "reveal"; open: true; width: 200; Rectangle { width: 200; height: 40 } }
            function go() { children[0].open = false; }
        })",
     [](QQuickItem &root) { return named(root, "reveal", "height"); }, 40, 0, 96ms, 400ms},
    {"the raised face slides from the tab that was on to the one that comes on",
     R"(Row {
            property int chosen: 0
            SlidingHighlightGroup { id: slide; animated: true; response: 0.2 }
            FilterTab { width: 100; title: "All"; count: 3; on: parent.chosen === 0; highlight: slide }
            FilterTab { width: 100; title: "Failed"; count: 1; on: parent.chosen === 1; highlight: slide }
            function go() { chosen = 1; }
        })",
     [](QQuickItem &root) {
         QQuickItem *face = test::findNamedItem(root, QStringLiteral("tabFace"), true);
         return face ? face->mapToItem(&root, QPointF(0, 0)).x() : std::nan("");
     },
     0, 100, 64ms, 400ms},
};

} // namespace

// Each runs through values between its start and its end, frame by frame, and then stays at its
// end. Under Reduce Motion the same change is at its end from the first frame.
TEST(MotionOnAClock, TheSharedMotionsPassThroughTheirMiddleAndEndWhereTheyShould)
{
    for (const bool reduced : {false, true}) {
        for (const ViewMotion &motion : viewMotions) {
            SCOPED_TRACE(testing::Message() << motion.name << (reduced ? " (reduced)" : ""));
            test::FakeClock clock;
            test::FoundationHarness harness;
            harness.desktop.set({.reduceMotion = reduced});
            harness.runMotionOn(clock);
            const auto object = harness.create(motion.qml);
            auto *root = qobject_cast<QQuickItem *>(object.get());
            ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
            harness.render(*root);
            EXPECT_NEAR(motion.probe(*root), motion.from, 1e-9);
            QMetaObject::invokeMethod(root, "go");
            harness.passFrames(reduced ? harness.frame * 2 : motion.middle);
            const double middle = motion.probe(*root);
            if (reduced) {
                EXPECT_NEAR(middle, motion.to, 1e-9);
            } else {
                // Strictly between, whichever way it goes.
                EXPECT_GT((middle - motion.from) / (motion.to - motion.from), 0.05) << middle;
                EXPECT_LT((middle - motion.from) / (motion.to - motion.from), 0.95) << middle;
            }
            harness.passFrames(motion.end);
            EXPECT_NEAR(motion.probe(*root), motion.to, 1e-9);
            EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
        }
    }
}

// A spring damped below 1 swings past its end on the way: the empty state's art at its widest.
TEST(MotionOnAClock, AnUnderdampedSpringPassesItsEndAndComesBack)
{
    test::FakeClock clock;
    test::FoundationHarness harness;
    harness.runMotionOn(clock);
    const auto root = harness.create(R"(
Item {
    property real value: 0
    Behavior on value { SpringMotion { response: 0.5; damping: 0.6 } }
    function go() { value = 100; }
})");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QMetaObject::invokeMethod(root.get(), "go");
    // Its first swing past the end comes half a damped period in: 0.5 / (2 · 0.8) s.
    harness.passFrames(312ms);
    EXPECT_GT(root->property("value").toDouble(), 107);
    EXPECT_LT(root->property("value").toDouble(), 110);
    harness.passFrames(800ms);
    EXPECT_EQ(root->property("value").toDouble(), 100);
}
