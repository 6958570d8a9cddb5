/*
 * Tests the launch logic around the main window: its first height, what choosing a notification
 * does, and when the silent update checks begin. Notification requests travel through a
 * ShortcutCenter, which holds a pending action and a running number, while the delegate, if there
 * is one, brings the window forward. The update checks are observed through a counter in their
 * start callback.
 */
#include "DelegateWorld.h"

#include "app/AppDelegate.h"
#include "app/QuillmossApp.h"
#include "app/SilentChecksStart.h"
#include "core/Clock.h"
#include "support/InMemoryUserDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(QuillmossApp, TheMainWindowsFirstHeightFitsTheScreen)
{
    // The expected heights run from 640 to 860: 400 and 700 both give 640, 1100 and 2000 both give
    // 860, and 900 lands between them at 744. An unknown screen gives 704.
    const struct {
        std::optional<int> visible;
        int height;
    } cases[] = {{1100, 860}, {700, 640}, {900, 744}, {std::nullopt, 704}, {2000, 860}, {400, 640}};
    for (const auto &c : cases)
        EXPECT_EQ(defaultSheetHeight(c.visible), c.height) << c.visible.value_or(-1);
}

TEST(QuillmossApp, AChosenNotificationAsksForTheUpdatesPageEachTime)
{
    test::InMemoryUserDefaults defaults;
    ShortcutCenter shortcuts(defaults, Clock::system());
    showUpdatesFromNotification(nullptr, shortcuts);
    EXPECT_EQ(shortcuts.pendingAction(), ShortcutAction::showUpdates);
    EXPECT_EQ(shortcuts.actionID(), 1);
    // The spy starts after the first request. The second leaves the pending action unchanged and
    // emits no signal, so only the number, going from 1 to 2, tells a repeated request apart.
    QSignalSpy pending(&shortcuts, &ShortcutCenter::pendingActionChanged);
    showUpdatesFromNotification(nullptr, shortcuts);
    EXPECT_EQ(shortcuts.actionID(), 2);
    EXPECT_EQ(pending.count(), 0);
}

TEST(QuillmossApp, AChosenNotificationBringsAHiddenMainWindowForward)
{
    test::DelegateWorld world;
    const auto sheet = test::DelegateWorld::shownWindow(QStringLiteral("Quillmoss"));
    world.delegate.setSheetWindow(sheet.get());
    sheet->hide();
    test::InMemoryUserDefaults defaults;
    ShortcutCenter shortcuts(defaults, Clock::system());
    // The action is already pending when the notification is chosen. The number still ends at 1,
    // so the two steps count as one request.
    shortcuts.setPendingAction(ShortcutAction::showUpdates);

    showUpdatesFromNotification(&world.delegate, shortcuts);

    EXPECT_TRUE(sheet->isVisible());
    ASSERT_FALSE(world.presence.activations.isEmpty());
    EXPECT_EQ(world.presence.activations.last(), sheet.get());
    EXPECT_EQ(shortcuts.pendingAction(), ShortcutAction::showUpdates);
    EXPECT_EQ(shortcuts.actionID(), 1);
}

// The program's own update checks start with the main content: on a first run that is when
// onboarding ends in the window already on screen, which does not come on screen again.
TEST(QuillmossApp, TheSilentUpdateChecksStartWhenTheMainContentFirstShows)
{
    const struct {
        const char *name;
        bool onboarded;
        bool windowShown;
        bool finishOnboarding;
        int starts;
    } cases[] = {
        {"a returning user's window", true, true, false, 1},
        {"a first run's window", false, true, false, 0},
        {"a first run past onboarding", false, true, true, 1},
        {"a launch that keeps the window away", true, false, false, 0},
        {"onboarding finished with no window", false, false, true, 0},
    };
    for (const auto &c : cases) {
        test::InMemoryUserDefaults defaults;
        OnboardingState onboarding(defaults);
        // Finished before the checks object exists, so a returning user must be recognised from
        // the state itself, not from a later change.
        if (c.onboarded)
            onboarding.finish();
        int starts = 0;
        SilentChecksStart checks(onboarding, [&starts] { ++starts; });
        if (c.windowShown)
            checks.windowAppeared();
        // For "a first run past onboarding" the window appears first and starts nothing, then
        // finishing brings the count to 1. With no window shown, finishing leaves it at 0.
        if (c.finishOnboarding)
            onboarding.finish();
        EXPECT_EQ(starts, c.starts) << c.name;
    }
}
