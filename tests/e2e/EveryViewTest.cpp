#include "Scenario.h"

#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

// Every page of the main window and every sheet, question and window a user reaches on the
// sample Mac that the other steps do not, each kept in both looks and closed again as a user
// closes it.
namespace quillmoss::e2e {
namespace {

// One page as the sidebar opens it: the heading it shows (its end, where a count leads it).
struct PageVisit {
    const char *sidebarButton;
    const char *headingEnd;
    const char *screen;
};

constexpr PageVisit pageVisits[] = {
    {"Apps", "Every app, one place.", "page-apps"},         {"Updates", "can update.", "page-updates"},
    {"Ignored", "Apps you've set aside.", "page-ignored"},  {"Tools", "Command-line tools.", "page-tools"},
    {"History", "What changed, and when.", "page-history"}, {"Backups", "Every version, kept safe.", "page-backups"},
};

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What a user does with the window: finds items by name, clicks them, waits for them to come
// and go.
struct User {
    const AccessibleTree &tree;
    XSession &x;

    bool shows(const std::string &name, const std::string &role = {}) const
    {
        return tree.find(name, role).has_value();
    }

    size_t countOf(const std::string &name) const
    {
        return tree.findAll([&](const AccessibleItem &item) { return item.name == name; }).size();
    }

    size_t openMenuItems() const
    {
        return tree.findAll([](const AccessibleItem &item) { return item.role == "menu item"; }).size();
    }

    bool waitFor(const std::string &name, const std::string &role = {}, int ms = 10000) const
    {
        return within(ms, [&] { return shows(name, role); });
    }

    bool gone(const std::string &name, int ms = 10000) const
    {
        return within(ms, [&] { return !shows(name); });
    }

    // Presses `key` in the window at `place`, first given the keyboard by a click on the top
    // edge of its middle, where no control lies: no window manager runs here to give it.
    void press(const char *key, const ScreenRect &place) const
    {
        x.click({place.x + place.width / 2, place.y + 4, 1, 1});
        x.key(key);
    }

    // Where the program's top-level window called `title` lies; empty when none shows.
    ScreenRect windowCalled(const std::string &title) const
    {
        for (const AccessibleItem &item : tree.items()) {
            if (item.depth == 1 && item.showing && item.name == title)
                return item.extents;
        }
        return {};
    }

    // Clicks the first showing item named `name`; false when none shows.
    bool click(const std::string &name, const std::string &role = "push button") const
    {
        const std::optional<AccessibleItem> item = tree.find(name, role);
        if (item)
            x.click(item->extents);
        return item.has_value();
    }

    // Opens a page through the sidebar and waits for its heading.
    bool open(const PageVisit &page) const
    {
        if (!click(page.sidebarButton))
            return false;
        return within(15000, [&] {
            return !tree.findAll([&](const AccessibleItem &item) {
                            return item.role == "heading" && endsWith(item.name, page.headingEnd);
                        })
                        .empty();
        });
    }

    bool openPage(const std::string &sidebarButton) const
    {
        const auto page = std::find_if(std::begin(pageVisits), std::end(pageVisits),
                                       [&](const PageVisit &each) { return each.sidebarButton == sidebarButton; });
        return page != std::end(pageVisits) && open(*page);
    }
};

TEST_F(Scenario, EveryPageOfTheMainWindowIsDrawnInBothLooks)
{
    const User user{*tree, *x};
    for (const PageVisit &page : pageVisits) {
        SCOPED_TRACE(page.sidebarButton);
        ASSERT_TRUE(user.open(page)) << "the page's heading did not show";
        keepBothLooks(page.screen);
    }

    // The page column takes the room of a hidden sidebar; the sidebar comes back as it went.
    ASSERT_TRUE(user.click("Hide sidebar"));
    ASSERT_TRUE(user.waitFor("Show sidebar", "push button")) << "the sidebar did not fold";
    // Folded, each page keeps its entry, as an icon in the narrow column.
    EXPECT_TRUE(within(10000, [&] {
        const std::optional<AccessibleItem> apps = tree->find("Apps", "push button");
        return apps && apps->extents.width < 80;
    })) << "the sidebar's entries did not narrow";
    keepBothLooks("sidebar-hidden");
    ASSERT_TRUE(user.click("Show sidebar"));
    EXPECT_TRUE(user.waitFor("Apps", "push button")) << "the sidebar did not come back";
}

TEST_F(Scenario, TheDetailSheetClosesWithEscapeAndWithItsCloseButton)
{
    const User user{*tree, *x};
    ASSERT_TRUE(user.openPage("Apps"));
    // The app downloaded by hand is one row, found by what it reads from its name on, and its
    // details button lies inside it.
    std::vector<AccessibleItem> rows;
    EXPECT_TRUE(within(10000, [&] {
        rows = tree->findAll([](const AccessibleItem &item) {
            return item.role == "list item" && item.name.rfind("Mapmaker, 3.1", 0) == 0;
        });
        return rows.size() == 1;
    })) << tree->dump();
    const std::optional<AccessibleItem> details = tree->find("View details for Mapmaker", "push button");
    if (rows.size() == 1 && details) {
        const ScreenRect &row = rows.front().extents;
        EXPECT_TRUE(details->extents.centreX() > row.x && details->extents.centreX() < row.x + row.width
                    && details->extents.centreY() > row.y && details->extents.centreY() < row.y + row.height)
            << rows.front().name;
    }
    for (const std::string closing : {"Escape", "Close"}) {
        SCOPED_TRACE(closing);
        ASSERT_TRUE(user.click("View details for Mapmaker")) << "no row for the app downloaded by hand";
        ASSERT_TRUE(user.waitFor("Report a problem", "push button")) << "the detail sheet did not open";
        if (closing == "Escape") {
            keepBothLooks("detail-sheet-mapmaker");
            user.press("Escape", windowPlace());
        } else {
            ASSERT_TRUE(user.click("Close"));
        }
        EXPECT_TRUE(user.gone("Report a problem")) << "the detail sheet stayed open";
        EXPECT_TRUE(user.shows("View details for Mapmaker", "push button")) << "the page behind it went away";
    }
}

TEST_F(Scenario, TheProblemReportOpensFromTheDetailSheetAndClosesUnsent)
{
    const User user{*tree, *x};
    ASSERT_TRUE(user.openPage("Apps"));
    for (const std::string closing : {"Escape", "Cancel"}) {
        SCOPED_TRACE(closing);
        ASSERT_TRUE(user.click("View details for Mapmaker"));
        ASSERT_TRUE(user.waitFor("Report a problem", "push button"));
        ASSERT_TRUE(user.click("Report a problem"));
        ASSERT_TRUE(user.waitFor("Send report", "push button")) << "the problem report did not open";
        if (closing == "Escape") {
            keepBothLooks("report-sheet");
            user.press("Escape", windowPlace());
        } else {
            ASSERT_TRUE(user.click("Cancel"));
        }
        EXPECT_TRUE(user.gone("Send report")) << "the problem report stayed open";
        // Should the app's details still show behind it, they close as before.
        if (user.shows("Report a problem", "push button"))
            user.press("Escape", windowPlace());
        EXPECT_TRUE(user.gone("Report a problem"));
    }
}

TEST_F(Scenario, TheRollbackAndClearHistoryQuestionsCancelAndChangeNothing)
{
    const User user{*tree, *x};
    ASSERT_TRUE(user.openPage("History"));
    const QString version = notekeeperVersion();
    QFile historyFile(qEnvironmentVariable("XDG_DATA_HOME") + "/Quillmoss/history.json");
    ASSERT_TRUE(historyFile.open(QIODevice::ReadOnly));
    const QByteArray history = historyFile.readAll();
    historyFile.close();

    ASSERT_TRUE(user.click("Notekeeper"));
    ASSERT_TRUE(user.waitFor("Roll back", "push button")) << "no kept version offered";
    ASSERT_TRUE(user.click("Roll back"));
    // A second "Roll back", or the choice of rolling back with the data kept with the version.
    const auto asks = [&] {
        return user.countOf("Roll back") == 2
               || !tree->findAll(
                           [](const AccessibleItem &item) { return item.showing && item.name == "Roll back app only"; })
                       .empty();
    };
    ASSERT_TRUE(within(10000, asks)) << "no question before rolling back";
    keepBothLooks("rollback-question-again");
    user.press("Escape", windowPlace());
    EXPECT_TRUE(within(10000, [&] { return !asks(); })) << "Escape left the question open";
    user.press("Escape", windowPlace());
    EXPECT_TRUE(user.gone("Roll back")) << "the detail sheet stayed open";

    ASSERT_TRUE(user.click("Clear History"));
    ASSERT_TRUE(within(10000, [&] { return user.countOf("Clear History") == 2; })) << "no question before clearing";
    EXPECT_TRUE(user.shows("Cancel", "push button"));
    keepBothLooks("clear-history-question");
    user.press("Escape", windowPlace());
    EXPECT_TRUE(within(10000, [&] { return user.countOf("Clear History") == 1; })) << "Escape left the question open";

    EXPECT_EQ(notekeeperVersion(), version) << "a cancelled rollback changed the app";
    ASSERT_TRUE(historyFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(historyFile.readAll(), history) << "a cancelled question changed the history";
    EXPECT_TRUE(user.shows("Notekeeper", "push button")) << "the history's entries went away";
}

TEST_F(Scenario, TheMenusOpenOverTheWindowAndCloseWithEscape)
{
    const User user{*tree, *x};
    for (const std::string menu : {"Quillmoss", "File", "View", "Shortcuts", "Help"}) {
        SCOPED_TRACE(menu);
        const size_t closed = user.openMenuItems();
        ASSERT_TRUE(user.click(menu, "menu bar")) << "no menu titled so";
        ASSERT_TRUE(within(10000, [&] { return user.openMenuItems() > closed; })) << "the menu did not open";
        if (menu == "Shortcuts")
            keepBothLooks("menu-shortcuts");
        user.press("Escape", windowPlace());
        EXPECT_TRUE(within(10000, [&] { return user.openMenuItems() == closed; })) << "Escape left the menu open";
    }
}

TEST_F(Scenario, WhatsNewOpensFromSettingsAndCloses)
{
    const User user{*tree, *x};
    ASSERT_TRUE(user.click("Settings"));
    ASSERT_TRUE(user.waitFor("About", {}, 15000)) << "the Settings window did not open";
    ASSERT_TRUE(user.click("About", {}));
    // The About tab ends in "What’s new", below the support form: the card scrolls to it.
    ASSERT_TRUE(within(20000, [&] {
        if (user.shows("What’s new", "push button"))
            return true;
        x->scroll(user.windowCalled("Settings"), 5);
        return false;
    })) << "the About tab ends in no What's new";
    ASSERT_TRUE(user.click("What’s new"));
    ASSERT_TRUE(user.waitFor("Got it", "push button", 15000)) << "What's New did not open";
    const ScreenRect whatsNew = user.windowCalled("What’s New");
    ASSERT_GT(whatsNew.width, 0) << "What's New is no window of its own";
    keepBothLooks("whats-new", [&] { return user.windowCalled("What’s New"); });
    // Each window takes Escape once it has the keyboard.
    user.press("Escape", whatsNew);
    EXPECT_TRUE(user.gone("Got it")) << "Escape left What's New open";
    ASSERT_TRUE(user.shows("What’s new", "push button")) << "What's New took the Settings window with it";
    ASSERT_TRUE(user.click("Close")) << "the Settings window has no close button";
    EXPECT_TRUE(within(10000, [&] { return user.windowCalled("Settings").width == 0; }))
        << "the Settings window stayed open";
}

} // namespace
} // namespace quillmoss::e2e
