#include "NotificationServer.h"
#include "Scenario.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QSet>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include <signal.h>

namespace quillmoss::e2e {
namespace {

// The objects of the top-level window that holds the showing object named `name` (of role
// `role` unless empty), the window itself first; empty when no window holds one.
std::vector<AccessibleItem> windowHolding(const std::vector<AccessibleItem> &items, const std::string &name,
                                          const std::string &role = {})
{
    std::vector<AccessibleItem> window;
    bool holds = false;
    for (const AccessibleItem &item : items) {
        if (item.depth == 1) {
            if (holds)
                return window;
            window.clear();
        }
        window.push_back(item);
        holds = holds || (item.showing && item.name == name && (role.empty() || item.role == role));
    }
    return holds ? window : std::vector<AccessibleItem>{};
}

std::optional<AccessibleItem> findIn(const std::vector<AccessibleItem> &window, const std::string &name,
                                     const std::string &role)
{
    const auto found = std::find_if(window.begin(), window.end(), [&](const AccessibleItem &item) {
        return item.showing && item.name == name && item.role == role;
    });
    return found == window.end() ? std::nullopt : std::optional(*found);
}

// What stands in the sample Mac's Applications folder.
QSet<QString> applicationsFolder()
{
    const QStringList entries = QDir(qEnvironmentVariable("QUILLMOSS_SYSTEM_ROOT") + "/Applications")
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return QSet<QString>(entries.begin(), entries.end());
}

// The panel's objects, once the tray item was activated as a desktop's panel does it; empty
// when no panel showed.
std::vector<AccessibleItem> openPanel(const AccessibleTree &tree, const TrayHost &tray, qint64 pid)
{
    std::vector<AccessibleItem> panel;
    const auto shown = [&] {
        panel = windowHolding(tree.items(), "Check for updates", "push button");
        return !panel.empty();
    };
    // Asked again while none shows: an item that registered a moment ago may miss the call.
    within(20000, [&] {
        if (shown())
            return true;
        tray.activate(tray.itemOf(pid), 1400, 12);
        return within(2000, shown);
    });
    return panel;
}

// The main window out of sight as its "Close Window" command (Ctrl+Q) leaves it: hidden, the
// program still running in the tray. `place` finds the window on screen.
bool hideMainWindow(XSession &x, const std::function<ScreenRect()> &place)
{
    const ScreenRect shown = place();
    if (shown.width == 0)
        return false;
    // A click on the window's empty title area gives it the keyboard.
    x.click({shown.x + shown.width / 2, shown.y + 8, 1, 1});
    x.key("q", "Control_L");
    return within(10000, [&] { return place().width == 0; });
}

// The desktop's notification server from the step that first needs it to the end of the run.
std::unique_ptr<NotificationServer> notifications;

TEST_F(Scenario, TheTrayOpensThePanelAndTheSettingsWindowSwitchesToGermanAndBack)
{
    ASSERT_TRUE(trayHost->isServing()) << "the run's tray could not take its name on the session bus";
    ASSERT_TRUE(within(20000, [] { return !trayHost->itemOf(program->pid()).isEmpty(); }))
        << "the program put no item in the tray";

    std::vector<AccessibleItem> panel = openPanel(*tree, *trayHost, program->pid());
    ASSERT_FALSE(panel.empty()) << "activating the tray item showed no panel";
    const ScreenRect panelPlace = panel.front().extents;
    EXPECT_EQ(panelPlace.width, 340) << "the panel is not its width";
    keepBothLooks("menu-bar-panel", [] {
        const std::vector<AccessibleItem> shown = windowHolding(tree->items(), "Check for updates", "push button");
        return shown.empty() ? ScreenRect{} : shown.front().extents;
    });

    panel = openPanel(*tree, *trayHost, program->pid());
    const std::optional<AccessibleItem> settings = findIn(panel, "Settings", "push button");
    ASSERT_TRUE(settings) << "the panel has no Settings button";
    x->click(settings->extents);
    // Found by its search field, in either language the window speaks here.
    const auto settingsWindow = [] {
        for (const char *search : {"Search settings", "Einstellungen durchsuchen"}) {
            const std::vector<AccessibleItem> shown = windowHolding(tree->items(), search, "text");
            if (!shown.empty())
                return shown.front().extents;
        }
        return ScreenRect{};
    };
    ASSERT_TRUE(within(20000, [&] { return settingsWindow().width > 0; }))
        << "the panel's Settings button opened no settings window";
    // The window opens on the tab it was left on; the language is on General.
    const std::optional<AccessibleItem> general = waitFor("General", "push button", 5000);
    ASSERT_TRUE(general) << "the settings window has no General tab";
    x->click(general->extents);
    ASSERT_TRUE(within(10000, [] {
        return !tree->findAll([](const AccessibleItem &item) {
                        return item.showing && item.name == "Language" && item.role == "push button";
                    })
                    .empty();
    })) << "the General tab did not show";
    keepBothLooks("settings", settingsWindow);

    ASSERT_FALSE(given.catalogues.isEmpty())
        << "no test-only German catalogue (test-catalogues.rcc beside the program)";
    struct Switch {
        // The language block's name in the language the window speaks before the switch.
        const char *languageTitle;
        const char *choice;
        const char *shownTab;
        const char *hiddenTab;
        // What the settings keep as the app language; none: the system's.
        const char *stored;
        const char *look;
    };
    constexpr Switch switches[] = {{"Language", "Deutsch", "Allgemein", "General", "de", "settings-german"},
                                   {"Sprache", "Wie macOS", "General", "Allgemein", nullptr, nullptr}};
    for (const Switch &to : switches) {
        SCOPED_TRACE(to.choice);
        // The block's title comes first, then its menu, both named for the language.
        const std::vector<AccessibleItem> language = tree->findAll(
            [&](const AccessibleItem &item) { return item.name == to.languageTitle && item.role == "push button"; });
        ASSERT_EQ(language.size(), 2u) << "no language menu on the General tab";
        x->click(language.back().extents);
        const std::optional<AccessibleItem> choice = waitFor(to.choice, {}, 10000);
        ASSERT_TRUE(choice) << "the language menu does not offer it";
        x->click(choice->extents);
        EXPECT_TRUE(waitFor(to.shownTab, "push button", 15000)) << "the settings window did not switch";
        EXPECT_FALSE(tree->find(to.hiddenTab, "push button"));
        const QRegularExpression appLanguage("<key>appLanguage</key>\\s*<string>([^<]*)</string>");
        const QString settings = settingsOnDiskHolding(
            [&](const QString &held) { return appLanguage.match(held).captured(1) == QString::fromLatin1(to.stored); });
        EXPECT_EQ(appLanguage.match(settings).captured(1), QString::fromLatin1(to.stored)) << settings.toStdString();
        if (to.look)
            keepBothLooks(to.look, settingsWindow);
    }

    // Closed with its Ctrl+W, so that the main window is again the one on screen.
    x->key("w", "Control_L");
    EXPECT_TRUE(within(10000, [&] { return settingsWindow().width == 0; })) << "Ctrl+W left the settings window open";
}

// The menu bar's titles, in their order along the bar.
std::vector<AccessibleItem> menuTitles(const AccessibleTree &tree)
{
    static const std::set<std::string> names{"Quillmoss", "File", "View", "Shortcuts", "Help"};
    return tree.findAll(
        [](const AccessibleItem &item) { return item.role == "menu bar" && names.count(item.name) > 0; });
}

size_t openMenuItems(const AccessibleTree &tree)
{
    return tree.findAll([](const AccessibleItem &item) { return item.role == "menu item"; }).size();
}

// Whether a title is drawn lit: a corner of it against the bar's empty end beyond every title.
bool anyTitleLit(const AccessibleTree &tree, const XSession &x, const ScreenRect &window)
{
    const std::vector<AccessibleItem> titles = menuTitles(tree);
    if (titles.empty())
        return false;
    const ScreenRect &last = titles.back().extents;
    const QImage bar = x.grab({window.x + window.width - 40, last.y + 2, 2, 2});
    return std::any_of(titles.begin(), titles.end(), [&](const AccessibleItem &title) {
        const QImage shown = x.grab({title.extents.x + 2, title.extents.y + 2, 2, 2});
        return bar.isNull() || shown.isNull() || shown.pixel(0, 0) != bar.pixel(0, 0);
    });
}

// A user opens each menu with a click on its title and closes it with another click there,
// a click beside it or Escape; nothing of it stays behind: no title lit, each menu opening at
// the first click, and the window's own keys still reaching it.
TEST_F(Scenario, TheMenusOpenAndCloseByClicksAndTheWindowsKeysStillWork)
{
    const ScreenRect window = windowPlace();
    ASSERT_GT(window.width, 0) << "no main window on screen";
    const std::vector<AccessibleItem> titles = menuTitles(*tree);
    ASSERT_EQ(titles.size(), 5u) << "not the window's five menus";
    // Over the window's bottom left corner, away from every title.
    const ScreenRect away{window.x + 4, window.y + window.height - 4, 1, 1};
    const ScreenRect besideTheMenus{window.x + window.width - 30, titles.front().extents.y + 4, 1, 1};

    enum class Close { onItsTitle, besideIt, withEscape };
    const std::pair<Close, const char *> closings[] = {
        {Close::onItsTitle, "on its title"}, {Close::besideIt, "beside it"}, {Close::withEscape, "with Escape"}};
    for (const auto &[close, how] : closings) {
        for (const AccessibleItem &title : titles) {
            SCOPED_TRACE(title.name + " closed " + how);
            x->click(title.extents);
            ASSERT_TRUE(within(5000, [] { return openMenuItems(*tree) > 0; })) << "one click did not open the menu";
            if (close == Close::withEscape)
                x->key("Escape");
            else
                x->click(close == Close::besideIt ? besideTheMenus : title.extents);
            ASSERT_TRUE(within(5000, [] { return openMenuItems(*tree) == 0; })) << "the menu stayed open";
        }
    }
    x->pointAt(away);
    EXPECT_TRUE(within(2000, [&] { return !anyTitleLit(*tree, *x, window); })) << "a title stays lit";

    // Straight from the menus, no other click: the window has had the keyboard since the first.
    x->key("q", "Control_L");
    ASSERT_TRUE(within(10000, [] { return windowPlace().width == 0; })) << "Ctrl+Q did not put the window away";

    const std::vector<AccessibleItem> panel = openPanel(*tree, *trayHost, program->pid());
    const std::optional<AccessibleItem> open = findIn(panel, "Open Quillmoss", "push button");
    ASSERT_TRUE(open) << "the panel offers no way back to the window";
    x->click(open->extents);
    EXPECT_TRUE(within(15000, [] { return windowPlace().width > 0; })) << "the window did not come back";
}

// The actions of a notification as the server was given them, pairs of key and title.
bool offers(const NotificationServer::Notification &notification, const QString &key, const QString &title)
{
    for (qsizetype i = 0; i + 1 < notification.actions.size(); i += 2) {
        if (notification.actions.at(i) == key && notification.actions.at(i + 1) == title)
            return true;
    }
    return false;
}

TEST_F(Scenario, ANotificationsShowButtonBringsTheWindowForwardOnItsUpdates)
{
    notifications = std::make_unique<NotificationServer>();
    ASSERT_TRUE(notifications->isServing()) << "the run's notification server could not take its name";

    // Until now no server could show a notification; the panel's check finds the waiting
    // updates again and announces them.
    const std::vector<AccessibleItem> panel = openPanel(*tree, *trayHost, program->pid());
    const std::optional<AccessibleItem> check = findIn(panel, "Check for updates", "push button");
    ASSERT_TRUE(check) << "no panel with its check button";
    x->click(check->extents);
    std::optional<NotificationServer::Notification> posted;
    ASSERT_TRUE(within(120000, [&] {
        for (const NotificationServer::Notification &each : notifications->notifications()) {
            if (offers(each, "quillmoss.show", "Show"))
                posted = each;
        }
        return posted.has_value();
    })) << "the check posted no notification of the waiting updates";
    EXPECT_TRUE(offers(*posted, "quillmoss.update", "Update all")) << posted->actions.join(", ").toStdString();
    EXPECT_TRUE(posted->summary.endsWith(" updates ready") || posted->summary.startsWith("Update ready for "))
        << posted->summary.toStdString();

    // The window elsewhere and out of sight, as after a while in the tray.
    const std::optional<AccessibleItem> history = waitFor("History", "push button", 10000);
    ASSERT_TRUE(history);
    x->click(history->extents);
    ASSERT_TRUE(waitFor("What changed, and when.", "heading", 10000));
    ASSERT_TRUE(hideMainWindow(*x, [] { return windowPlace(); })) << "Ctrl+Q did not put the window away";

    notifications->invokeAction(posted->id, "quillmoss.show");
    EXPECT_TRUE(within(15000, [] { return windowPlace().width > 0; })) << "the window did not come forward";
    EXPECT_TRUE(within(15000, [] {
        return !tree->findAll([](const AccessibleItem &item) {
                        return item.role == "heading" && item.name.find("can update.") != std::string::npos;
                    })
                    .empty();
    })) << "the window does not show the updates";
}

TEST_F(Scenario, StartingASecondCopyBringsTheRunningOneForwardAndEnds)
{
    ASSERT_TRUE(hideMainWindow(*x, [] { return windowPlace(); })) << "Ctrl+Q did not put the window away";

    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(given.program, {"--extra-ca", given.extraCa, "--services", given.services});
    ASSERT_TRUE(second.waitForStarted(10000));
    ASSERT_TRUE(second.waitForFinished(30000)) << "the second copy did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();

    EXPECT_TRUE(program->isRunning()) << "the running copy ended";
    EXPECT_TRUE(within(15000, [] { return windowPlace().width > 0; })) << "the running copy did not show its window";
}

// Holds the sample's feed server still while it lives, as a network that stalls: a download
// from it stays under way until the server goes on.
class StalledServer
{
public:
    explicit StalledServer(qint64 pid)
        : m_pid(pid)
    {
        m_stalled = m_pid > 0 && ::kill(pid_t(m_pid), SIGSTOP) == 0;
    }
    ~StalledServer() { resume(); }
    StalledServer(const StalledServer &) = delete;
    StalledServer &operator=(const StalledServer &) = delete;

    bool isStalled() const { return m_stalled; }
    void resume()
    {
        if (m_stalled)
            ::kill(pid_t(m_pid), SIGCONT);
        m_stalled = false;
    }

private:
    qint64 m_pid;
    bool m_stalled = false;
};

TEST_F(Scenario, ATerminationWhileAnUpdateIsUnderWayWaitsForItAndLeavesTheAppWhole)
{
    ASSERT_TRUE(notifications) << "no notification server from the step before";
    // Notekeeper back at its kept 1.0, so that its 2.1 is offered once more.
    const std::optional<AccessibleItem> history = waitFor("History", "push button", 10000);
    ASSERT_TRUE(history);
    x->click(history->extents);
    const std::optional<AccessibleItem> entry = waitFor("Notekeeper", "push button", 10000);
    ASSERT_TRUE(entry) << "no history entry for Notekeeper";
    x->click(entry->extents);
    const std::optional<AccessibleItem> rollBack = waitFor("Roll back", "push button", 10000);
    ASSERT_TRUE(rollBack) << "the detail sheet offers no rollback to the kept version";
    x->click(rollBack->extents);
    // The app alone: the alert offers that beside its data when data was kept with 1.0, else
    // its one "Roll back" follows the sheet's in reading order.
    std::optional<AccessibleItem> appOnly;
    ASSERT_TRUE(within(10000, [&] {
        appOnly = tree->find("Roll back app only", "push button");
        if (!appOnly) {
            const std::vector<AccessibleItem> both =
                tree->findAll([](const AccessibleItem &item) { return item.name == "Roll back"; });
            if (both.size() == 2)
                appOnly = both.back();
        }
        return appOnly.has_value();
    })) << "no alert asking to roll back";
    x->click(appOnly->extents);
    ASSERT_TRUE(waitFor("Rolled back Notekeeper to 1.0. Automatic updates paused.", "label", 60000));
    ASSERT_EQ(notekeeperVersion(), "1.0");
    x->key("Escape");
    const QSet<QString> applications = applicationsFolder();

    // A check announces the release offered again.
    const std::vector<AccessibleItem> panel = openPanel(*tree, *trayHost, program->pid());
    const std::optional<AccessibleItem> check = findIn(panel, "Check for updates", "push button");
    ASSERT_TRUE(check) << "no panel with its check button";
    x->click(check->extents);
    std::optional<NotificationServer::Notification> posted;
    ASSERT_TRUE(within(120000, [&] {
        for (const NotificationServer::Notification &each : notifications->notifications()) {
            if (each.summary == "Update ready for Notekeeper")
                posted = each;
        }
        return posted.has_value();
    })) << "no notification of Notekeeper's release";
    ASSERT_TRUE(offers(*posted, "quillmoss.update", "Update all")) << posted->actions.join(", ").toStdString();

    // The program says in its log when a download starts; the server, held still, logs nothing.
    const auto downloadsStarted = [] {
        static const QRegularExpression started("Download attempt 1 for \\S*/Notekeeper-2\\.1\\.zip");
        qsizetype count = 0;
        for (auto match = started.globalMatch(program->logTail(100000)); match.hasNext(); match.next())
            ++count;
        return count;
    };
    const qsizetype before = downloadsStarted();
    StalledServer server(qEnvironmentVariable("E2E_SAMPLE_PID").toLongLong());
    ASSERT_TRUE(server.isStalled()) << "the sample's feed server could not be held (E2E_SAMPLE_PID)";
    notifications->invokeAction(posted->id, "quillmoss.update");
    ASSERT_TRUE(within(30000, [&] { return downloadsStarted() > before; }))
        << "the notification's button started no update";

    // Ended as the desktop ends it, while the download waits on the server.
    ASSERT_EQ(::kill(pid_t(program->pid()), SIGTERM), 0);
    EXPECT_TRUE(within(10000, [] { return windowPlace().width == 0; })) << "the window stayed while it waits";
    within(3000, [] { return !program->isRunning(); });
    EXPECT_TRUE(program->isRunning()) << "it ended with the update under way";
    server.resume();
    const std::optional<int> status = program->terminate(120000);
    ASSERT_TRUE(status) << "it did not end, or ended by a signal";
    EXPECT_EQ(*status, 0);

    EXPECT_EQ(notekeeperVersion(), "2.1") << "the update it waited for did not finish";
    const QJsonObject seal = sealOf(notekeeperBundle());
    EXPECT_EQ(seal.value("status").toInt(-1), 0) << "the installed copy's seal does not hold";
    EXPECT_EQ(applicationsFolder(), applications) << "the install left something beside the app, or took it away";
}

} // namespace
} // namespace quillmoss::e2e
