/*
 * Covers the policy read from the defaults, the recognition of a quit sent by the Dock, and the
 * presence and shell application as they behave off X11. The first two are tables of cases run
 * through plain functions. The rest use real windows on the test's platform and observe
 * visibility, window state and focus. Trays and window managers are simulated by callbacks given
 * to ShellApplication::qt, so no desktop has to provide them.
 */
#include "app/Presence.h"
#include "app/QuitEvent.h"
#include "app/ShellApplication.h"
#include "platform/PropertyValue.h"
#include "support/InMemoryUserDefaults.h"

#include <QGuiApplication>
#include <QString>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

using Policy = Presence::Policy;

TEST(DockActivationPolicy, FollowsShowInDockWhichDefaultsToRegular)
{
    struct Case {
        const char *what;
        std::optional<PropertyValue> stored;
        Policy policy;
    };
    const Case cases[] = {
        {"never written", std::nullopt, Policy::regular},
        {"true", PropertyValue(true), Policy::regular},
        {"false", PropertyValue(false), Policy::accessory},
        // Written by hand or by another program: read as never written.
        {"an integer", PropertyValue(0), Policy::regular},
        {"a string", PropertyValue("NO"), Policy::regular},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InMemoryUserDefaults defaults;
        if (c.stored)
            defaults.setValue(QStringLiteral("showInDock"), *c.stored);
        EXPECT_EQ(dockActivationPolicy(defaults), c.policy);
    }
}

TEST(IsDockQuitEvent, OnlyAQuitFromTheDockWithoutAReason)
{
    const QString dock = QStringLiteral("com.apple.dock");
    struct Case {
        const char *what;
        std::optional<QuitEvent> event;
        bool fromDock;
    };
    // Three things must hold together: no reason given, a known sender process, and exactly the
    // Dock's identifier. The second row meets all three, and the later rows each break at least
    // one. The last differs by a capital letter and a trailing space, so neither case folding nor
    // trimming is allowed.
    const Case cases[] = {
        {"no event", std::nullopt, false},
        {"the Dock's quit", QuitEvent{false, 301, dock}, true},
        {"the Dock's process quitting for log out", QuitEvent{true, 301, dock}, false},
        {"a script's quit", QuitEvent{false, 4242, QStringLiteral("com.example.script-runner")}, false},
        {"an unknown sender", QuitEvent{false, 4242, QString()}, false},
        {"no sender process", QuitEvent{false, std::nullopt, dock}, false},
        {"a look-alike identifier", QuitEvent{false, 301, QStringLiteral("com.apple.Dock ")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isDockQuitEvent(c.event), c.fromDock);
    }
}

// Off X11 nothing can carry the taskbar hints: the policy is kept for whoever asks, and
// activation still brings the window up.
TEST(DesktopPresence, OffX11RecordsThePolicyAndStillActivates)
{
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    auto presence = Presence::forDesktop();
    EXPECT_EQ(presence->policy(), Policy::regular);
    presence->setPolicy(Policy::accessory);
    EXPECT_EQ(presence->policy(), Policy::accessory);

    QWindow window;
    window.resize(200, 100);
    // Activating with no window has to be harmless. The window is first shown by the second call,
    // so its visibility comes from activate alone.
    presence->activate(nullptr);
    presence->activate(&window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(QtShellApplication, OrderingOutHidesWithATrayAndMinimisesWithout)
{
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "tray" : "no tray");
        auto application = ShellApplication::qt([tray] { return tray; });
        QWindow window;
        window.resize(200, 100);
        window.show();

        application->orderOut(&window);

        // With a tray the window is hidden and not minimised; without one it is minimised, which
        // Qt still counts as visible. The handle check holds in both cases: the platform window
        // must survive, so that ordering out is not the same as destroying it.
        EXPECT_EQ(window.isVisible(), !tray);
        EXPECT_EQ(bool(window.windowStates() & Qt::WindowMinimized), !tray);
        EXPECT_NE(window.handle(), nullptr);
        // A window already off the screen is left as it is.
        window.hide();
        application->orderOut(&window);
        EXPECT_FALSE(window.isVisible());
        application->orderOut(nullptr);
    }
}

// The second callback answers for the window manager, and the first for the tray. Only when both
// say no does hiding replace minimising.
TEST(QtShellApplication, WithNeitherATrayNorAWindowManagerOrderingOutHides)
{
    // Minimising with nothing to minimise into leaves the window on the screen: Close Window would do nothing.
    auto application = ShellApplication::qt([] { return false; }, [] { return false; });
    QWindow window;
    window.resize(200, 100);
    window.show();

    application->orderOut(&window);

    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.windowStates() & Qt::WindowMinimized);
}

TEST(QtShellApplication, TheKeyWindowIsTheFocusedOne)
{
    auto application = ShellApplication::qt();
    QWindow first;
    QWindow second;
    for (QWindow *window : {&first, &second}) {
        window->resize(200, 100);
        window->show();
    }
    // Activation arrives asynchronously, hence the wait before each check. Going to the second
    // window and back to the first shows that the answer follows the focus rather than the order
    // of creation or showing.
    second.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    EXPECT_EQ(application->keyWindow(), &second);
    first.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
    EXPECT_EQ(application->keyWindow(), &first);
}

} // namespace
