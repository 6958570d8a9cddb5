#include "DelegateWorld.h"

#include "app/AppDelegate.h"
#include "app/QuillmossApp.h"
#include "core/Clock.h"
#include "support/InMemoryUserDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(QuillmossApp, TheMainWindowsFirstHeightFitsTheScreen)
{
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
    shortcuts.setPendingAction(ShortcutAction::showUpdates);

    showUpdatesFromNotification(&world.delegate, shortcuts);

    EXPECT_TRUE(sheet->isVisible());
    ASSERT_FALSE(world.presence.activations.isEmpty());
    EXPECT_EQ(world.presence.activations.last(), sheet.get());
    EXPECT_EQ(shortcuts.pendingAction(), ShortcutAction::showUpdates);
    EXPECT_EQ(shortcuts.actionID(), 1);
}
