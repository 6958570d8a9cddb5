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

// Moves the fake clock on and lets the waits it ended resume.
void passTime(test::FakeClock &clock, std::chrono::milliseconds step)
{
    clock.advance(step);
    QCoreApplication::processEvents();
}

// The pointer moved onto `point`: a hover handler takes the window's first move as the pointer
// coming in, and hovers from the second.
void pointAt(QQuickWindow *window, QPointF point)
{
    QTest::mouseMove(window, (point - QPointF(1, 0)).toPoint());
    QTest::mouseMove(window, point.toPoint());
    QCoreApplication::processEvents();
}

QQuickItem *child(QObject &root, const char *name)
{
    return root.findChild<QQuickItem *>(QString::fromLatin1(name));
}

// The popup of a control's hover tip, and the text it shows.
QObject *popupOf(QQuickItem &control)
{
    QObject *tip = control.property("tip").value<QObject *>();
    return tip ? tip->property("popup").value<QObject *>() : nullptr;
}

QQuickItem *tipText(QObject &popup)
{
    auto *content = popup.property("contentItem").value<QQuickItem *>();
    return content != nullptr && content->inherits("QQuickText") ? content : nullptr;
}

} // namespace

TEST(HoverTip, ShowsAfterThreeHundredFiftyMillisecondsOfRestSinceTheLastEntry)
{
    test::FakeClock clock;
    HoverTipPresenter tip(clock);

    // A pass shorter than the delay never shows the tip, even once the delay is over.
    tip.setHovering(true);
    passTime(clock, 200ms);
    tip.setHovering(false);
    passTime(clock, 500ms);
    EXPECT_FALSE(tip.showing());

    // Resting the whole delay shows it, and leaving hides it at once.
    tip.setHovering(true);
    passTime(clock, 349ms);
    EXPECT_FALSE(tip.showing());
    passTime(clock, 1ms);
    EXPECT_TRUE(tip.showing());
    tip.setHovering(false);
    EXPECT_FALSE(tip.showing());
    EXPECT_FALSE(tip.hovering());

    // Leaving and coming back within the delay: the earlier entry's wait ends and finds the
    // pointer there again, but only the last entry's full rest shows the tip.
    tip.setHovering(true);
    passTime(clock, 200ms);
    tip.setHovering(false);
    tip.setHovering(true);
    passTime(clock, 150ms);
    EXPECT_FALSE(tip.showing());
    passTime(clock, 199ms);
    EXPECT_FALSE(tip.showing());
    passTime(clock, 1ms);
    EXPECT_TRUE(tip.showing());

    // The tip closed from outside stays closed while the pointer rests.
    tip.dismiss();
    passTime(clock, 1000ms);
    EXPECT_FALSE(tip.showing());
    EXPECT_TRUE(tip.hovering());
}

TEST(HoverTip, APresenterGoneWhileWaitingLeavesNothingBehind)
{
    test::FakeClock clock;
    {
        HoverTipPresenter tip(clock);
        tip.setHovering(true);
    }
    EXPECT_TRUE(test::eventually([&] { return clock.sleepers() == 0; }));
    passTime(clock, 1s);
}

TEST(FailureBadge, TheBadgeIsAtLeast24SquareAndItsTipWrapsTheReasonAt280)
{
    test::FakeClock clock;
    test::FoundationHarness harness;
    harness.foundation.setClock(clock);
    const QByteArray longReason =
        "The download did not match the signature its developer published. Quillmoss kept the app you have and "
        "removed the download. Try again later; if it keeps failing, tell the developer.";
    const auto root = harness.create(R"(
        Item {
            width: 400; height: 300
            FailureBadge { objectName: "short"; x: 20; y: 20; reason: "Timed out." }
            FailureBadge { objectName: "long"; x: 200; y: 20; reason: ")"
                                     + longReason + R"(" }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    harness.render(*qobject_cast<QQuickItem *>(root.get()));

    const struct {
        const char *name;
        bool wraps;
    } cases[] = {{"short", false}, {"long", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem *badge = child(*root, c.name);
        EXPECT_EQ(badge->size(), QSizeF(24, 24));
        QObject *popup = popupOf(*badge);
        ASSERT_TRUE(popup);
        QQuickWindow *window = badge->window();

        pointAt(window, badge->mapToScene(QPointF(12, 12)));
        ASSERT_TRUE(badge->property("hovering").toBool());
        EXPECT_FALSE(popup->property("visible").toBool());
        passTime(clock, 350ms);
        ASSERT_TRUE(test::eventually([&] { return popup->property("opened").toBool(); }));
        EXPECT_EQ(popup->property("width").toDouble(), 300);
        QQuickItem *text = tipText(*popup);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->width(), 280);
        EXPECT_EQ(text->property("lineCount").toInt() > 1, c.wraps);
        EXPECT_FALSE(text->property("truncated").toBool());
        // Tall enough for every line: nothing is cut.
        EXPECT_GE(popup->property("height").toDouble(), text->property("contentHeight").toDouble() + 6 + 16);
        EXPECT_EQ(text->property("text"), badge->property("reason"));
        // Under the badge, with its arrow on top.
        EXPECT_GT(qobject_cast<QQuickItem *>(popup->property("contentItem").value<QObject *>())->mapToScene({0, 0}).y(),
                  badge->mapToScene({0, 24}).y());

        pointAt(window, QPointF(390, 290));
        EXPECT_FALSE(badge->property("hovering").toBool());
        EXPECT_TRUE(test::eventually([&] { return !popup->property("visible").toBool(); }));
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
