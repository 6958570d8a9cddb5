/*
 * Checks the menus as data, without any QML: their titles, keys and enabled state, and what
 * choosing an item does. The fixture puts MenuCommands over a shortcut store, a recording URL
 * opener and two counters, and a test can add an updater whose framework it controls. Choosing an
 * item ends in one of several places: a pending action in the shortcut store, a counter, an opened
 * address or toast, the updater, or the application's delegate. The tests of closing and quitting
 * set up a DelegateWorld beside the menus to see that last effect.
 */
#include "DelegateWorld.h"

#include "app/AppUpdater.h"
#include "app/FakeUpdateFramework.h"
#include "app/MenuCommands.h"
#include "core/Clock.h"
#include "support/Eventually.h"
#include "support/FakeDesktop.h"
#include "support/InMemoryUserDefaults.h"
#include "ui/window/ShortcutCenter.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

using Command = MenuCommands::Command;

// The menus over a shortcut store, a recording URL opener and, when asked, the program's
// updater over a framework the test answers for.
struct MenuWorld {
    // The commands are the last member, so the shortcuts and the opener they refer to exist before
    // them, and they are destroyed before the updater they were given.
    explicit MenuWorld(QString websiteRoot = {})
        : commands({.shortcuts = shortcuts,
                    .urls = urls,
                    .websiteRoot = std::move(websiteRoot),
                    .exportApps = [this] { ++exports; },
                    .importApps = [this] { ++imports; }})
    {}

    // Without a feed the key is left out of the info altogether. The updater owns the framework,
    // so the returned reference is good only while the world keeps this updater.
    FakeUpdateFramework &addUpdater(std::optional<QString> feed)
    {
        auto framework = std::make_unique<FakeUpdateFramework>();
        // Taken before the move below, which hands the same object on but leaves the pointer null.
        FakeUpdateFramework &held = *framework;
        PropertyValue::Dictionary info;
        if (feed)
            info.insert(u"SUFeedURL"_s, *feed);
        updater = std::make_unique<AppUpdater>(std::move(framework), info, Clock::system());
        commands.setUpdater(updater.get());
        return held;
    }

    // Gives the first item with this title, or null when there is none. Look an item up again
    // after a change to the menus instead of keeping the pointer.
    const MenuCommands::Item *find(const QString &title) const
    {
        for (const auto &menu : commands.menus())
            for (const auto &item : menu.items)
                if (item.title == title)
                    return &item;
        return nullptr;
    }
    // Separators show as "-", so that a test can compare their places along with the titles.
    QStringList titles(int menu) const
    {
        QStringList titles;
        for (const auto &item : commands.menus().at(menu).items)
            titles.append(item.command == Command::separator ? u"-"_s : item.title);
        return titles;
    }

    InMemoryUserDefaults defaults;
    ShortcutCenter shortcuts{defaults, Clock::system()};
    RecordingUrlOpener urls;
    std::unique_ptr<AppUpdater> updater;
    int exports = 0;
    int imports = 0;
    MenuCommands commands;
};

} // namespace

TEST(MenuCommands, TheMenusAndTheirDefaultKeys)
{
    MenuWorld world;
    QStringList menus;
    for (const auto &menu : world.commands.menus())
        menus.append(menu.title);
    EXPECT_EQ(menus, (QStringList{u"Quillmoss"_s, u"File"_s, u"View"_s, u"Shortcuts"_s, u"Help"_s}));
    EXPECT_EQ(world.titles(0), (QStringList{u"Close Window"_s, u"-"_s, u"Quit Quillmoss"_s}));
    EXPECT_EQ(world.titles(3).count(u"-"_s), 2);

    // An empty sequence stands for an item without a key. Ctrl+Q belongs to Close Window, which
    // may only hide the window, and Quit Quillmoss has no key.
    const struct {
        QString title;
        QKeySequence sequence;
    } cases[] = {
        {u"Close Window"_s, QKeySequence(u"Ctrl+Q"_s)},
        {u"Quit Quillmoss"_s, {}},
        {u"Export Apps…"_s, QKeySequence(u"Ctrl+Shift+E"_s)},
        {u"Import Apps…"_s, QKeySequence(u"Ctrl+Shift+O"_s)},
        {u"Refresh inventory"_s, QKeySequence(u"Ctrl+R"_s)},
        {u"Check for updates"_s, QKeySequence(u"Ctrl+U"_s)},
        {u"Update selected apps"_s, QKeySequence(u"Ctrl+Shift+U"_s)},
        {u"Toggle appearance"_s, QKeySequence(u"Ctrl+D"_s)},
        {u"Show Apps"_s, QKeySequence(u"Ctrl+1"_s)},
        {u"Show Updates"_s, QKeySequence(u"Ctrl+2"_s)},
        {u"Show Ignored"_s, QKeySequence(u"Ctrl+3"_s)},
        {u"Show Tools"_s, QKeySequence(u"Ctrl+4"_s)},
        {u"Show History"_s, QKeySequence(u"Ctrl+5"_s)},
        {u"Show Backups"_s, QKeySequence(u"Ctrl+6"_s)},
        {u"Open Settings"_s, QKeySequence(u"Ctrl+,"_s)},
        {u"Clear selection"_s, QKeySequence(u"Ctrl+Shift+X"_s)},
        {u"Quillmoss Help"_s, {}},
    };
    for (const auto &c : cases) {
        const MenuCommands::Item *item = world.find(c.title);
        ASSERT_TRUE(item) << c.title.toStdString();
        EXPECT_EQ(item->sequence, c.sequence) << c.title.toStdString();
        EXPECT_TRUE(item->enabled);
    }
    // Every key once: two shortcuts on one key would fire neither.
    QStringList sequences;
    for (const CommandShortcut &entry : world.commands.shortcutsValue())
        sequences.append(entry.sequence);
    // The table above names 15 keys, so the 19 entries include some that it does not list. A set
    // drops repeats, so equal sizes mean that no key occurs twice.
    EXPECT_EQ(sequences.size(), 19);
    EXPECT_EQ(QSet<QString>(sequences.begin(), sequences.end()).size(), sequences.size());
}

TEST(MenuCommands, AnActionItemAsksTheWindowEveryTimeItIsChosen)
{
    MenuWorld world;
    world.commands.choose(*world.find(u"Show Tools"_s));
    EXPECT_EQ(world.shortcuts.pendingAction(), ShortcutAction::showTools);
    EXPECT_EQ(world.shortcuts.actionID(), 1);
    // Choosing the same action again leaves pendingAction as it was; only the raised actionID
    // tells that there is a new request.
    world.commands.choose(*world.find(u"Show Tools"_s));
    EXPECT_EQ(world.shortcuts.actionID(), 2);
}

TEST(MenuCommands, ARebindingShowsAtOnceAndALongKeyLeavesTheItemWithoutOne)
{
    MenuWorld world;
    int changes = 0;
    QObject::connect(&world.commands, &MenuCommands::changed, [&] { ++changes; });
    // No error comes back for a free key, and the change is signalled before the call returns, so
    // the count is checked without waiting.
    ASSERT_EQ(world.shortcuts.setBinding({u"j"_s, ShortcutModifiers(1)}, ShortcutAction::showApps), std::nullopt);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(world.find(u"Show Apps"_s)->sequence, QKeySequence(u"Ctrl+J"_s));

    // A key of two characters cannot become a key sequence. The item then shows none but can still
    // be chosen, and actionID is 1 afterwards because rebinding itself asks for nothing.
    auto bindings = world.shortcuts.bindings();
    bindings[ShortcutAction::showApps] = {u"ab"_s, ShortcutModifiers(1)};
    world.shortcuts.setBindings(bindings);
    EXPECT_TRUE(world.find(u"Show Apps"_s)->sequence.isEmpty());
    world.commands.choose(*world.find(u"Show Apps"_s));
    EXPECT_EQ(world.shortcuts.pendingAction(), ShortcutAction::showApps);
    EXPECT_EQ(world.shortcuts.actionID(), 1);
}

TEST(MenuCommands, TheUpdateItemNeedsAFeedAndFollowsWhetherACheckCanStart)
{
    // With either of these feeds the first menu must look as it does when no updater is set.
    for (const std::optional<QString> &feed : {std::optional<QString>(), std::optional<QString>(u""_s)}) {
        MenuWorld world;
        world.addUpdater(feed);
        EXPECT_EQ(world.titles(0), (QStringList{u"Close Window"_s, u"-"_s, u"Quit Quillmoss"_s}));
    }
    MenuWorld world;
    FakeUpdateFramework &framework = world.addUpdater(u"https://example.com/appcast.xml"_s);
    EXPECT_EQ(world.titles(0).first(), u"Check for Quillmoss Updates…"_s);
    EXPECT_TRUE(world.find(u"Check for Quillmoss Updates…"_s)->sequence.isEmpty());

    framework.setCanCheck(false);
    // The enabled state follows the framework with a delay, so it is polled before the item is
    // chosen.
    ASSERT_TRUE(eventually([&] { return !world.find(u"Check for Quillmoss Updates…"_s)->enabled; }));
    // With a feed the update item is the first of the first menu. It is disabled here, so choosing
    // it must not reach the framework and the count stays 0.
    world.commands.choose(0, 0);
    EXPECT_EQ(framework.userChecks, 0);

    framework.setCanCheck(true);
    ASSERT_TRUE(eventually([&] { return world.find(u"Check for Quillmoss Updates…"_s)->enabled; }));
    world.commands.choose(0, 0);
    EXPECT_EQ(framework.userChecks, 1);
    EXPECT_EQ(framework.backgroundChecks, 0);
}

TEST(MenuCommands, CloseWindowHidesUnlessTheUserChoseThatItQuits)
{
    for (const bool quits : {false, true}) {
        // Nothing hands this delegate to the menus, yet Close Window acts on it, so it has to be
        // alive when the item is chosen.
        DelegateWorld delegate(quits ? PropertyValue::Dictionary{{u"quitOnCommandQ"_s, true}}
                                     : PropertyValue::Dictionary{});
        const auto sheet = DelegateWorld::shownWindow(u"Quillmoss"_s);
        delegate.delegate.setSheetWindow(sheet.get());
        MenuWorld world;
        world.commands.choose(*world.find(u"Close Window"_s));
        EXPECT_EQ(delegate.application.quits, quits ? 1 : 0);
        // The recording application only counts a quit, so the window stays visible when the
        // command quits and is hidden when it does not.
        EXPECT_EQ(sheet->isVisible(), quits);
        if (!quits) {
            EXPECT_EQ(delegate.presence.policies.last(), Presence::Policy::accessory);
        }
    }
}

TEST(MenuCommands, QuitQuitsWhateverTheSettings)
{
    DelegateWorld delegate;
    MenuWorld world;
    // With the same default settings Close Window would only hide the window.
    world.commands.choose(*world.find(u"Quit Quillmoss"_s));
    EXPECT_EQ(delegate.application.quits, 1);
}

TEST(MenuCommands, TheMoveFileItemsRunTheirCommands)
{
    MenuWorld world;
    world.commands.choose(*world.find(u"Export Apps…"_s));
    world.commands.choose(*world.find(u"Import Apps…"_s));
    // A second import shows that each choice runs the command, and the unequal counts would reveal
    // the two being swapped.
    world.commands.choose(*world.find(u"Import Apps…"_s));
    EXPECT_EQ(world.exports, 1);
    EXPECT_EQ(world.imports, 2);
}

TEST(MenuCommands, HelpOpensTheSupportPageOnlyOnASecureSiteAndOtherwiseSaysSo)
{
    const QString noSite = u"This copy of Quillmoss has no web site to open."_s;
    // The page is the root with /support.html added. Plain http is refused, and so is https with
    // no host after it; both open nothing and give the toast instead.
    const struct {
        QString root;
        QStringList opened;
        QString toast;
    } cases[] = {
        {u"https://quillmoss.example"_s, {u"https://quillmoss.example/support.html"_s}, {}},
        {u""_s, {}, noSite},
        {u"http://quillmoss.example"_s, {}, noSite},
        {u"https://"_s, {}, noSite},
    };
    for (const auto &c : cases) {
        // Each row gets its own world, so the addresses and the toast come from that row's choice
        // alone.
        MenuWorld world(c.root);
        world.commands.choose(*world.find(u"Quillmoss Help"_s));
        QCoreApplication::processEvents();
        EXPECT_EQ(world.urls.asked, c.opened) << c.root.toStdString();
        EXPECT_EQ(world.shortcuts.toastMessage(), c.toast) << c.root.toStdString();
    }
}
