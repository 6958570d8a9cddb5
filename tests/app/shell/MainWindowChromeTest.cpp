/*
 * Checks how the chrome lays out a real window on the test platform's screen and when it remembers
 * the window's place. The fixture shows a window, hands it to the chrome and waits until the
 * layout is applied. The tests then move, resize or maximise it as a user would, wait for the
 * platform's report, and compare the frame and the stored origin. The main layout is held to its
 * fixed size and its moves are stored; the compact one may be resized and stores nothing.
 */
#include "app/MainWindowChrome.h"
#include "app/DesktopScreens.h"
#include "support/Eventually.h"
#include "support/InMemoryUserDefaults.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

const QString originKey = QLatin1String(MainWindowFrame::originKey);

// A shown main window in the chrome's charge, on the test platform's screen.
struct ChromeWorld {
    explicit ChromeWorld(bool compact)
    {
        window.resize(300, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Connected before the chrome: a width seen here has reached the chrome too.
        QObject::connect(&window, &QWindow::widthChanged, [this](int width) { reportedWidths.append(width); });
        chrome.configureMainWindow(window, compact);
        EXPECT_TRUE(settled());
    }

    ::testing::AssertionResult settled()
    {
        // Holds at once when no layout is under way. After a resize from outside, wait for
        // reportedOtherThan first, or this can pass before the chrome has noticed the change.
        return eventually([this] { return !chrome.isApplyingWindowLayout(); });
    }
    // Waits for the platform to report a width other than `width`: the window answers for a
    // change at once, but the chrome hears of it only from that report.
    ::testing::AssertionResult reportedOtherThan(int width)
    {
        // Looks through every width since the list was last cleared and not just the latest,
        // because the chrome may already have put the old width back.
        return eventually([this, width] {
            return std::any_of(reportedWidths.cbegin(), reportedWidths.cend(), [width](int w) { return w != width; });
        });
    }
    QRectF visible() const { return DesktopScreens::visibleFrame(*window.screen()); }

    // The chrome comes last: it is built over the defaults and screens, and destroyed before the
    // window it manages.
    InMemoryUserDefaults defaults;
    DesktopScreens screens;
    QWindow window;
    QList<int> reportedWidths;
    MainWindowChrome chrome{defaults, screens};
};

} // namespace

TEST(MainWindowChrome, TheMainLayoutIsFixedInSizeAndHasNoMaximiseButton)
{
    ChromeWorld world(false);
    const QRectF visible = world.visible();
    const QSize size(1180, int(world.chrome.frame().mainHeight()));
    // An equal minimum and maximum are what fix the window's size.
    EXPECT_EQ(world.window.minimumSize(), size);
    EXPECT_EQ(world.window.maximumSize(), size);
    EXPECT_FALSE(world.window.flags() & Qt::WindowMaximizeButtonHint);
    const auto expected = world.chrome.frame().layout(false, visible).frame;
    ASSERT_TRUE(expected);
    EXPECT_EQ(world.window.size(), expected->size().toSize());
    // Configuring stores nothing: only the user's moves are remembered.
    EXPECT_FALSE(world.defaults.value(originKey));
}

TEST(MainWindowChrome, AMoveAtTheMainWidthIsRememberedAndAtTheCompactWidthNot)
{
    for (const bool compact : {false, true}) {
        ChromeWorld world(compact);
        world.window.setPosition(40, 30);
        ASSERT_TRUE(eventually([&] { return world.window.position() == QPoint(40, 30); }));
        // The position can read as changed before the chrome has handled the move, so pending
        // events are run before the store is looked at.
        QCoreApplication::processEvents();
        if (compact) {
            EXPECT_FALSE(world.defaults.value(originKey));
            continue;
        }
        // QRect's bottom is the last row inside it, so 1 is added to get the edge: a screen from 0
        // and 600 high gives 600. A frame 500 high at y 30 is then stored as 600 − 30 − 500 = 70.
        const qreal flipEdge = QGuiApplication::primaryScreen()->geometry().bottom() + 1;
        const auto stored = world.defaults.arrayValue(originKey);
        ASSERT_TRUE(stored && stored->size() == 2);
        // The outer frame's bottom-left corner, counted upwards.
        const QRect outer = world.window.frameGeometry();
        EXPECT_EQ(stored->at(0).asReal(), outer.x());
        EXPECT_EQ(stored->at(1).asReal(), flipEdge - outer.y() - outer.height());
    }
}

TEST(MainWindowChrome, AnotherSizeSnapsBackInTheMainLayoutOnly)
{
    for (const bool compact : {false, true}) {
        ChromeWorld world(compact);
        const QSize laidOut = world.window.size();
        // Widths reported while configuring are dropped, or they could end the wait below before
        // the resize has arrived.
        world.reportedWidths.clear();
        world.window.resize(1000, 500);
        ASSERT_TRUE(world.reportedOtherThan(laidOut.width()));
        EXPECT_TRUE(world.settled());
        EXPECT_EQ(world.window.size(), compact ? QSize(1000, 500) : laidOut) << compact;
    }
}

TEST(MainWindowChrome, AMaximiseGoesBackToTheMainFrame)
{
    ChromeWorld world(false);
    const QRect laidOut = world.window.geometry();
    world.reportedWidths.clear();
    world.window.showMaximized();
    // The test screen is narrower than 1180, so a maximised window reports a width other than the
    // main one.
    ASSERT_TRUE(world.reportedOtherThan(laidOut.width()));
    EXPECT_TRUE(world.settled());
    EXPECT_FALSE(world.window.windowStates() & Qt::WindowMaximized);
    EXPECT_EQ(world.window.geometry(), laidOut);
}

TEST(MainWindowChrome, TheLayoutChangeIsAnimatedAndNotRemembered)
{
    ChromeWorld world(true);
    world.chrome.applyWindowLayout(false, true);
    // An animated change is still under way when the call returns, so the final width is read only
    // after settling.
    EXPECT_TRUE(world.chrome.isApplyingWindowLayout());
    EXPECT_TRUE(world.settled());
    EXPECT_EQ(world.window.width(), 1180);
    EXPECT_FALSE(world.defaults.value(originKey));
}

TEST(MainWindowChrome, ANewMainWindowOpensWhereTheLastOneWasMoved)
{
    InMemoryUserDefaults defaults;
    QPoint moved;
    {
        ChromeWorld first(false);
        first.window.setPosition(30, 20);
        ASSERT_TRUE(eventually([&] { return first.window.position() == QPoint(30, 20); }));
        QCoreApplication::processEvents();
        moved = first.window.framePosition();
        // Copied while the first world still exists, and after the events above have let the
        // chrome store the move.
        defaults = first.defaults;
    }
    // This window is configured before it gets the first one's settings, so the layout has to be
    // applied again for the remembered origin to count.
    ChromeWorld second(false);
    second.defaults = defaults;
    second.chrome.applyWindowLayout(false, false);
    EXPECT_TRUE(second.settled());
    // The test screen is narrower than the window, whose left edge goes on the screen's.
    ASSERT_LT(second.visible().width(), 1180);
    EXPECT_EQ(second.window.framePosition(), QPoint(int(second.visible().x()), moved.y()));
}
