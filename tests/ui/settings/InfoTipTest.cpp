/*
 * Tests the info tip's timing on a fake clock and its popup in a drawn window. The presenter
 * starts a wait of 0.35 s at each entry of the pointer and opens the tip if the pointer is there
 * when a wait ends, while a click toggles it without waiting. Time moves only when a test advances
 * the clock, so the limits can be checked to the millisecond.
 */
#include "FoundationHarness.h"
#include "support/Eventually.h"
#include "support/FakeClock.h"
#include "ui/foundation/HoverTipPresenter.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

void passTime(test::FakeClock &clock, std::chrono::milliseconds step)
{
    clock.advance(step);
    // Gives the event loop a turn, so that what the new time set going has run before the next
    // check.
    QCoreApplication::processEvents();
}

// A press and a release, as a pointer clicks.
void click(QWindow &window, QPoint point)
{
    QTest::mousePress(&window, Qt::LeftButton, {}, point);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, point);
}

} // namespace

TEST(InfoTip, AnyWaitThatEndsWithThePointerThereOpensTheTip)
{
    test::FakeClock clock;
    HoverTipPresenter tip(clock);
    tip.setEveryWaitOpens(true);

    // A pass under 0.35 s never opens it.
    tip.setHovering(true);
    passTime(clock, 200ms);
    tip.setHovering(false);
    // Takes the time to 700 ms after the entry, past the end of its wait at 350 ms; the pointer
    // has left by then, so nothing opens.
    passTime(clock, 500ms);
    EXPECT_FALSE(tip.showing());

    // 0.35 s of rest opens it; leaving closes it at once.
    tip.setHovering(true);
    passTime(clock, 349ms);
    EXPECT_FALSE(tip.showing());
    passTime(clock, 1ms);
    EXPECT_TRUE(tip.showing());
    tip.setHovering(false);
    EXPECT_FALSE(tip.showing());

    // Entering, leaving and coming back 0.3 s later: the first entry's wait ends 0.05 s after the
    // return, with the pointer there, and opens the tip.
    tip.setHovering(true);
    tip.setHovering(false);
    passTime(clock, 300ms);
    tip.setHovering(true);
    passTime(clock, 49ms);
    EXPECT_FALSE(tip.showing());
    // Now 350 ms after the first entry but 50 ms after the second, whose own wait runs on to 650
    // ms. Restarting the wait at each entry would keep the tip closed here.
    passTime(clock, 1ms);
    EXPECT_TRUE(tip.showing());

    // A click toggles it at once, with or without the pointer.
    tip.toggle();
    EXPECT_FALSE(tip.showing());
    tip.setHovering(false);
    tip.toggle();
    EXPECT_TRUE(tip.showing());
    // Also runs out the second entry's wait. It ends with the pointer away and must not close a
    // tip that a click opened.
    passTime(clock, 1s);
    EXPECT_TRUE(tip.showing());
}

TEST(InfoTip, PendingWaitsOfAPresenterThatIsGoneLeaveNothingBehind)
{
    test::FakeClock clock;
    {
        HoverTipPresenter tip(clock);
        tip.setEveryWaitOpens(true);
        for (int i = 0; i < 3; ++i) {
            tip.setHovering(true);
            tip.setHovering(false);
        }
        tip.setHovering(true);
        // Leaving doesn't cancel a wait: three passes and the last entry make four sleepers.
        EXPECT_EQ(clock.sleepers(), 4);
    }
    // The waits may need turns of the event loop to wind down, so the count is polled.
    EXPECT_TRUE(test::eventually([&] { return clock.sleepers() == 0; }));
    // Goes past the end of all four waits, giving any leftover one the chance to fire with the
    // presenter gone.
    passTime(clock, 1s);
}

TEST(InfoTip, AClickOpensThePopupAtOnceAndASecondClickClosesIt)
{
    test::FakeClock clock;
    test::FoundationHarness harness;
    // The clock is declared before the harness that uses it, so it outlives the harness.
    harness.foundation.setClock(clock);
    const QByteArray longText = "Copied while each app is closed, only when its data changed. The newest copy is "
                                "always kept, whatever the retention, so an app never loses its last backup.";
    // The text is pasted into a QML string literal as it is, so it must hold no quotes or
    // backslashes.
    const auto root = harness.create(R"(
        import Quillmoss.Settings
        Item {
            width: 400; height: 300
            InfoTip { objectName: "info"; x: 20; y: 20; text: ")"
                                     + longText + R"(" }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    harness.render(*qobject_cast<QQuickItem *>(root.get()));
    auto *info = root->findChild<QQuickItem *>(QStringLiteral("info"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size(), QSizeF(18, 18));
    QObject *popup = info->property("tip").value<QObject *>()->property("popup").value<QObject *>();
    ASSERT_TRUE(popup);

    // The middle of the 18 by 18 tip, in the window coordinates that the click needs.
    const QPoint centre = info->mapToScene(QPointF(9, 9)).toPoint();
    // The clock isn't advanced in this test, so the popup can't have been opened by a hover wait.
    click(*info->window(), centre);
    EXPECT_TRUE(info->property("showing").toBool());
    // Polled because `opened` may turn true after `showing` does, once the popup has finished
    // appearing.
    ASSERT_TRUE(test::eventually([&] { return popup->property("opened").toBool(); }));
    // The text wraps at 260, padded 12 on each side.
    EXPECT_EQ(popup->property("width").toDouble(), 284);

    click(*info->window(), centre);
    EXPECT_FALSE(info->property("showing").toBool());
    EXPECT_TRUE(test::eventually([&] { return !popup->property("visible").toBool(); }));
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
