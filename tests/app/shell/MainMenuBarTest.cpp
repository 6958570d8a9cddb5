/*
 * Loads the main window's menu bar from its QML over real menu commands and drives it with
 * synthetic keys and clicks. The fixture builds the bar, parents it to a bare window and reads its
 * menus and titles back by evaluating QML expressions on it. The tests compare the menus with what
 * the commands list, send keys to an unrelated window, and open and close every menu in three
 * ways. Menu counts and visibility are polled, so they may take several turns of the event loop to
 * settle.
 */
#include "DelegateWorld.h"

#include "app/MenuCommands.h"
#include "core/Clock.h"
#include "records/AppTranslator.h"
#include "support/Eventually.h"
#include "support/FakeDesktop.h"
#include "support/InMemoryUserDefaults.h"
#include "ui/foundation/Foundation.h"
#include "ui/window/ShortcutCenter.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// The menu bar as the main window shows it, over real menu commands.
struct MenuBarWorld {
    MenuBarWorld()
    {
        // Attached before the component is created, so that whatever this adds to the engine is
        // there when the bar's bindings first run.
        foundation.attach(engine);
        QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Quillmoss/App/MainMenuBar.qml"_s));
        bar.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{u"commands"_s, QVariant::fromValue<QObject *>(&commands)}})));
        // An ASSERT cannot return from a constructor, so a failed load is only recorded here with
        // the QML errors; each test asserts the bar again before using it.
        EXPECT_TRUE(bar) << component.errorString().toStdString();
        if (bar)
            bar->setParentItem(window.contentItem());
        window.resize(600, 200);
    }

    int menuCount() const { return bar->property("count").toInt(); }
    QObject *menuAt(int index) const
    {
        // menuAt is a function of the QML bar, so it is called through an expression in the bar's
        // own context. A result that is no object comes back as null.
        QQmlExpression menuAt(QQmlEngine::contextForObject(bar.get()), bar.get(), u"menuAt(%1)"_s.arg(index));
        return menuAt.evaluate().value<QObject *>();
    }

    // The order matters: members are destroyed in reverse, so the bar goes first, while the
    // window, the commands and the engine still exist.
    InMemoryUserDefaults defaults;
    const InMemoryUserDefaults global{{}, UserDefaults::Access::ReadOnly};
    const AppTranslator translator{defaults, global};
    Foundation foundation{defaults, translator, nullptr};
    QQmlEngine engine;
    ShortcutCenter shortcuts{defaults, Clock::system()};
    RecordingUrlOpener urls;
    int imports = 0;
    MenuCommands commands{
        {.shortcuts = shortcuts, .urls = urls, .websiteRoot = {}, .exportApps = {}, .importApps = [this] {
             ++imports;
         }}};
    QQuickWindow window;
    std::unique_ptr<QQuickItem> bar;
};

} // namespace

TEST(MainMenuBar, ShowsEveryMenuWithItsItemsAndFollowsARebuild)
{
    MenuBarWorld world;
    ASSERT_TRUE(world.bar);
    ASSERT_TRUE(eventually([&] { return world.menuCount() == 5; }));
    for (int m = 0; m < 5; ++m) {
        QObject *menu = world.menuAt(m);
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->property("title").toString(), world.commands.menus().at(m).title);
        EXPECT_EQ(menu->property("count").toInt(), world.commands.menus().at(m).items.size());
    }
    // Rebinding one action changes the commands' menus, and the bar must still come out with five.
    world.shortcuts.setBinding({u"j"_s, ShortcutModifiers(1)}, ShortcutAction::showApps);
    EXPECT_TRUE(eventually([&] { return world.menuCount() == 5 && world.menuAt(3); }));
}

// Keys reach the menus from any window of the program, not only the one that shows them.
TEST(MainMenuBar, ItsKeysWorkFromAnotherWindow)
{
    MenuBarWorld world;
    ASSERT_TRUE(world.bar);
    world.window.show();
    const auto other = DelegateWorld::shownWindow(u"Settings"_s);
    other->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));

    // Ctrl+2 is the default key of Show Updates, and Ctrl+Shift+O below that of Import Apps. An
    // actionID of 1 means that the key asked exactly once.
    QTest::keyClick(other.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(world.shortcuts.pendingAction(), ShortcutAction::showUpdates);
    EXPECT_EQ(world.shortcuts.actionID(), 1);
    QTest::keyClick(other.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(world.imports, 1);
}

// However a menu closes (a click on its title, Escape or a click beside it, the pointer left
// on the title), the next title's click opens its menu at once and no title stays lit.
TEST(MainMenuBar, AClosedMenuLeavesNoTitleLitAndTheNextOpensAtTheFirstClick)
{
    MenuBarWorld world;
    ASSERT_TRUE(world.bar);
    ASSERT_TRUE(eventually([&] { return world.menuCount() == 5; }));
    world.window.show();
    world.window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.window));
    const auto title = [&](int index) {
        QQmlExpression itemAt(QQmlEngine::contextForObject(world.bar.get()), world.bar.get(),
                              u"itemAt(%1)"_s.arg(index));
        return itemAt.evaluate().value<QQuickItem *>();
    };
    // QTest takes positions in the window, while an item counts from its own top left corner, so
    // the middle is mapped to the scene.
    const auto middleOf = [&](QQuickItem *item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };
    const auto click = [&](QPoint at) {
        QTest::mouseMove(&world.window, at);
        QTest::mouseClick(&world.window, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    const auto isOpen = [&](int index) { return world.menuAt(index)->property("visible").toBool(); };
    // A title counts as lit when its background colour is not fully transparent; one without a
    // background item is unlit.
    const auto anyLit = [&] {
        for (int m = 0; m < 5; ++m) {
            const auto *drawn = title(m)->property("background").value<QQuickItem *>();
            if (drawn && drawn->property("color").value<QColor>().alpha() > 0)
                return true;
        }
        return false;
    };
    enum class Close { onItsTitle, withEscape, besideIt };
    const std::pair<Close, const char *> closings[] = {
        {Close::onItsTitle, "on its title"}, {Close::withEscape, "with Escape"}, {Close::besideIt, "beside it"}};
    // Level with the titles but at x 590 in a window 600 wide, so the click lands to the right of
    // them.
    const QPoint beside(590, middleOf(title(0)).y());

    for (const auto &[close, how] : closings) {
        SCOPED_TRACE(how);
        // The five menus are taken in turn without a reset, so anything that closing menu m leaves
        // behind meets the single click on m + 1.
        for (int m = 0; m < 5; ++m) {
            SCOPED_TRACE(m);
            click(middleOf(title(m)));
            ASSERT_TRUE(eventually([&] { return isOpen(m); })) << "one click did not open the menu";
            if (close == Close::withEscape)
                QTest::keyClick(&world.window, Qt::Key_Escape);
            else
                click(close == Close::besideIt ? beside : middleOf(title(m)));
            ASSERT_TRUE(eventually([&] { return !isOpen(m); })) << "the menu stayed open";
            QCoreApplication::processEvents();
        }
        // The pointer leaves the titles first, so that a title under the mouse is not mistaken for
        // one that a closed menu left lit.
        QTest::mouseMove(&world.window, QPoint(590, 150));
        QCoreApplication::processEvents();
        EXPECT_FALSE(anyLit()) << "a title stays lit";
    }
}
