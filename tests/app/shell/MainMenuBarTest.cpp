#include "DelegateWorld.h"

#include "app/MenuCommands.h"
#include "core/Clock.h"
#include "records/AppTranslator.h"
#include "support/Eventually.h"
#include "support/FakeDesktop.h"
#include "support/InMemoryUserDefaults.h"
#include "ui/foundation/Foundation.h"
#include "ui/window/ShortcutCenter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// The menu bar as the main window shows it, over real menu commands.
struct MenuBarWorld {
    MenuBarWorld()
    {
        foundation.attach(engine);
        QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Quillmoss/App/MainMenuBar.qml"_s));
        bar.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{u"commands"_s, QVariant::fromValue<QObject *>(&commands)}})));
        EXPECT_TRUE(bar) << component.errorString().toStdString();
        if (bar)
            bar->setParentItem(window.contentItem());
        window.resize(600, 200);
    }

    int menuCount() const { return bar->property("count").toInt(); }
    QObject *menuAt(int index) const
    {
        QQmlExpression menuAt(QQmlEngine::contextForObject(bar.get()), bar.get(), u"menuAt(%1)"_s.arg(index));
        return menuAt.evaluate().value<QObject *>();
    }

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

    QTest::keyClick(other.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(world.shortcuts.pendingAction(), ShortcutAction::showUpdates);
    EXPECT_EQ(world.shortcuts.actionID(), 1);
    QTest::keyClick(other.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(world.imports, 1);
}
