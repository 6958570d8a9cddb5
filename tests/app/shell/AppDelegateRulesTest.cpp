/*
 * Holds the app delegate to its rules on quitting, closing and reopening. A table pairs an act and
 * one setting with the expected result; the main test builds a new world for each combination with
 * main window and tray, performs the act, then reads the quits, policies and activations the world
 * recorded as well as the state of the real windows. The tests after it cover what the table
 * cannot express: minimised windows, the reply to a quit request, a main window already hidden,
 * unwatched windows and a setting changed midway.
 */
#include "DelegateWorld.h"

#include "app/AppDelegate.h"
#include "app/Presence.h"
#include "app/QuitEvent.h"

#include <QList>
#include <QString>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

using Policy = Presence::Policy;

// The ways a user or another process can ask the app to go away or come back. Several differ only
// in the quit event they carry, because the delegate decides by its contents whether
// quitOnCommandQ applies.
enum class Act {
    commandQ,
    quitMenuItem,
    dockQuit,
    quitWithReason,
    quitFromOtherApp,
    closeMainWindow,
    closeSettingsWindow,
    lastWindowClosed,
    reopen,
};

// What becomes of the window the act is about: the main window, or without one the focused
// Settings window (for closing Settings, always that one).
enum class Outcome {
    untouched,  // still on screen
    orderedOut, // off the screen but kept: hidden with a tray, minimised without
    closed,
    forward, // on screen and activated
};

// One row of the table: what is done under which setting, and what must follow. The setting is
// written to the defaults before the delegate sees the act.
struct Rule {
    const char *what;
    Act act;
    const char *setting;
    bool value;
    // Compared as a count of exactly 1 or 0, so quitting twice fails too.
    bool quits;
    Outcome outcome;
    std::optional<Policy> policy; // the presence last set; none: never changed
};

// Every rule with both values of the one setting it reads; the other settings keep their
// defaults, being never written.
const Rule rules[] = {
    {"Command-Q", Act::commandQ, "quitOnCommandQ", true, true, Outcome::untouched, std::nullopt},
    {"Command-Q", Act::commandQ, "quitOnCommandQ", false, false, Outcome::orderedOut, Policy::accessory},
    {"the Quit menu item", Act::quitMenuItem, "quitOnCommandQ", true, true, Outcome::untouched, std::nullopt},
    {"the Quit menu item", Act::quitMenuItem, "quitOnCommandQ", false, true, Outcome::untouched, std::nullopt},
    {"Quit in the Dock menu", Act::dockQuit, "quitOnCommandQ", true, true, Outcome::untouched, std::nullopt},
    {"Quit in the Dock menu", Act::dockQuit, "quitOnCommandQ", false, false, Outcome::orderedOut, Policy::accessory},
    {"log out from the Dock's process", Act::quitWithReason, "quitOnCommandQ", true, true, Outcome::untouched,
     std::nullopt},
    {"log out from the Dock's process", Act::quitWithReason, "quitOnCommandQ", false, true, Outcome::untouched,
     std::nullopt},
    {"a quit sent by a script", Act::quitFromOtherApp, "quitOnCommandQ", true, true, Outcome::untouched, std::nullopt},
    {"a quit sent by a script", Act::quitFromOtherApp, "quitOnCommandQ", false, true, Outcome::untouched, std::nullopt},
    {"closing the main window", Act::closeMainWindow, "quitOnClose", true, true, Outcome::closed, std::nullopt},
    {"closing the main window", Act::closeMainWindow, "quitOnClose", false, false, Outcome::orderedOut,
     Policy::accessory},
    {"closing Settings", Act::closeSettingsWindow, "showInDock", true, false, Outcome::closed, Policy::regular},
    {"closing Settings", Act::closeSettingsWindow, "showInDock", false, false, Outcome::closed, Policy::accessory},
    {"the last window closing", Act::lastWindowClosed, "quitOnClose", true, true, Outcome::untouched, std::nullopt},
    {"the last window closing", Act::lastWindowClosed, "quitOnClose", false, false, Outcome::untouched, std::nullopt},
    {"opening the app again", Act::reopen, "showInDock", true, false, Outcome::forward, Policy::regular},
    {"opening the app again", Act::reopen, "showInDock", false, false, Outcome::forward, Policy::accessory},
};

// Members are destroyed in reverse order, so the windows go while the delegate that watches them
// still exists. Keep the world first.
struct Scene {
    DelegateWorld world;
    std::unique_ptr<QWindow> sheet;
    std::unique_ptr<QWindow> settings;
    QList<QString> opened;
};

// Carries out one act through the entry point the app would use. Closing the main window needs a
// sheet; the caller skips that act when there is none.
void perform(Act act, Scene &scene)
{
    AppDelegate &delegate = scene.world.delegate;
    switch (act) {
    case Act::commandQ:
        delegate.hideOrQuit(true);
        break;
    case Act::quitMenuItem:
        delegate.terminate();
        break;
    case Act::dockQuit:
        // The same sender as in the next case; only the first field differs. With quitOnCommandQ
        // off, false here lets the app hide, while true makes it quit.
        delegate.terminate(QuitEvent{false, 301, QStringLiteral("com.apple.dock")});
        break;
    case Act::quitWithReason:
        delegate.terminate(QuitEvent{true, 301, QStringLiteral("com.apple.dock")});
        break;
    case Act::quitFromOtherApp:
        // A sender other than the Dock quits whatever quitOnCommandQ says.
        delegate.terminate(QuitEvent{false, 4242, QStringLiteral("com.example.script-runner")});
        break;
    case Act::closeMainWindow:
        // Goes through the window's own close event, where the delegate can refuse and order the
        // window out instead.
        scene.sheet->close();
        break;
    case Act::closeSettingsWindow:
        scene.settings->close();
        break;
    case Act::lastWindowClosed:
        // As the app's structure wires the application's last-window signal.
        if (delegate.applicationShouldTerminateAfterLastWindowClosed())
            delegate.terminate();
        break;
    case Act::reopen:
        // Hidden first, so that finding it on screen afterwards proves the delegate showed it.
        if (scene.sheet)
            scene.sheet->hide();
        EXPECT_TRUE(delegate.applicationShouldHandleReopen(false));
        break;
    }
}

// Compares a window with the expected outcome. The tray matters only for an ordered-out window,
// which is hidden when there is a tray to bring it back from and minimised when there is none.
void expectOutcome(Outcome outcome, const Scene &scene, QWindow *window, bool trayAvailable)
{
    const bool minimised = window->windowStates() & Qt::WindowMinimized;
    const auto &activations = scene.world.presence.activations;
    switch (outcome) {
    case Outcome::untouched:
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(minimised);
        break;
    case Outcome::orderedOut:
        // Kept, not closed: its native window and content live on.
        EXPECT_NE(window->handle(), nullptr);
        // A minimised QWindow still counts as visible, so the two checks go in step: with a tray
        // neither holds, without one both do.
        EXPECT_EQ(window->isVisible(), !trayAvailable);
        EXPECT_EQ(minimised, !trayAvailable);
        break;
    case Outcome::closed:
        EXPECT_FALSE(window->isVisible());
        // An accepted close destroys the native window, which hiding does not; this tells closed
        // from ordered out when both are off the screen.
        EXPECT_EQ(window->handle(), nullptr);
        break;
    case Outcome::forward:
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(minimised);
        EXPECT_TRUE(activations.contains(window));
        break;
    }
}

TEST(AppDelegateRules, QuittingAndReopening)
{
    // 18 rules, each with and without a main window and a tray, make 72 scenes, less the 4 that
    // would close a main window that is not there: 68.
    for (const Rule &rule : rules) {
        for (const bool withSheet : {true, false}) {
            if (rule.act == Act::closeMainWindow && !withSheet)
                continue;
            for (const bool tray : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << rule.what << ", " << rule.setting << " " << rule.value
                             << (withSheet ? ", main window" : ", no main window") << (tray ? ", tray" : ", no tray"));
                // The world is built in place inside the scene, not moved there, so the delegate
                // keeps the address it was made at.
                Scene scene{DelegateWorld({{QString::fromLatin1(rule.setting), rule.value}}, tray), {}, {}, {}};
                AppDelegate &delegate = scene.world.delegate;
                delegate.setOpenWindowAction([&scene](const QString &id) { scene.opened.append(id); });
                scene.settings = DelegateWorld::shownWindow(QStringLiteral("Settings"));
                delegate.watchWindow(scene.settings.get());
                // With no main window the delegate falls back on the focused window, so Settings
                // has to be the key one for the hiding rules to have something to act on.
                scene.world.application.key = scene.settings.get();
                if (withSheet) {
                    scene.sheet = DelegateWorld::shownWindow(QStringLiteral("Quillmoss"));
                    delegate.setSheetWindow(scene.sheet.get());
                }

                perform(rule.act, scene);

                EXPECT_EQ(scene.world.application.quits, rule.quits ? 1 : 0);
                // A rule with a policy looks at the last one set, however many came before; a rule
                // without one demands that the presence was never touched.
                if (rule.policy) {
                    ASSERT_FALSE(scene.world.presence.policies.isEmpty());
                    EXPECT_EQ(scene.world.presence.policy(), *rule.policy);
                } else {
                    EXPECT_TRUE(scene.world.presence.policies.isEmpty());
                }
                if (rule.act == Act::closeSettingsWindow) {
                    expectOutcome(rule.outcome, scene, scene.settings.get(), tray);
                    // The app is activated; the main window, when on screen, is what comes forward.
                    ASSERT_EQ(scene.world.presence.activations.size(), 1);
                    // Without a main window the pointer is null, and so must be the recorded
                    // activation: the app comes forward, but no window is named.
                    EXPECT_EQ(scene.world.presence.activations.first(), scene.sheet.get());
                } else if (rule.act == Act::reopen && !withSheet) {
                    // There is no window to inspect yet; the request to open the one named "sheet"
                    // is the whole result.
                    EXPECT_EQ(scene.opened, QList<QString>{QStringLiteral("sheet")});
                } else {
                    expectOutcome(rule.outcome, scene, withSheet ? scene.sheet.get() : scene.settings.get(), tray);
                }
                // Settings was on screen from the start and has to stay there, which shows that
                // hiding or closing the main window does not spread to it.
                if (withSheet && rule.act != Act::closeSettingsWindow) {
                    EXPECT_TRUE(scene.settings->isVisible()) << "only the main window is ordered out";
                }
            }
        }
    }
}

// The main window comes back from the Dock as the user left it, minimised or not.
TEST(AppDelegateRules, ReopeningRestoresAMinimisedMainWindow)
{
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        DelegateWorld world;
        auto sheet = DelegateWorld::shownWindow(QStringLiteral("Quillmoss"));
        world.delegate.setSheetWindow(sheet.get());
        // Both bits are set together, so restoring has to clear the minimised one alone: minimised
        // and maximised must become maximised, not normal.
        sheet->setWindowStates(Qt::WindowMinimized | (maximised ? Qt::WindowMaximized : Qt::WindowNoState));

        // Passes true where the table passes false; the window has to come back either way.
        world.delegate.applicationShouldHandleReopen(true);

        EXPECT_FALSE(sheet->windowStates() & Qt::WindowMinimized);
        EXPECT_EQ(bool(sheet->windowStates() & Qt::WindowMaximized), maximised);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(world.presence.activations, QList<QPointer<QWindow>>{sheet.get()});
    }
}

// A Dock quit that only hides the app must not quit it on the way, nor hide more than the
// main window.
TEST(AppDelegateRules, ADockQuitThatHidesAnswersCancel)
{
    DelegateWorld world;
    auto sheet = DelegateWorld::shownWindow(QStringLiteral("Quillmoss"));
    world.delegate.setSheetWindow(sheet.get());

    // Asks for the reply directly instead of going through terminate, so the hiding seen below is
    // done by the question itself. quitOnCommandQ was never written and acts as off.
    const auto reply =
        world.delegate.applicationShouldTerminate(QuitEvent{false, 301, QStringLiteral("com.apple.dock")});

    EXPECT_EQ(reply, AppDelegate::TerminateReply::cancel);
    EXPECT_EQ(world.application.orderedOut, QList<QPointer<QWindow>>{sheet.get()});
    EXPECT_EQ(world.application.quits, 0);
    // The same delegate and settings with no quit event at all: nothing marks this as a Dock quit,
    // so the answer is to go ahead.
    EXPECT_EQ(world.delegate.applicationShouldTerminate(std::nullopt), AppDelegate::TerminateReply::now);
}

// With the main window hidden in the tray, closing Settings opened from there must not bring
// the main window back.
TEST(AppDelegateRules, ClosingSettingsLeavesAHiddenMainWindowHidden)
{
    DelegateWorld world;
    auto sheet = DelegateWorld::shownWindow(QStringLiteral("Quillmoss"));
    world.delegate.setSheetWindow(sheet.get());
    // Hides rather than quits, as quitOnCommandQ is unset, and leaves the presence at accessory.
    world.delegate.hideOrQuit(true);
    auto settings = DelegateWorld::shownWindow(QStringLiteral("Settings"));
    world.delegate.watchWindow(settings.get());

    EXPECT_TRUE(settings->close());

    EXPECT_FALSE(sheet->isVisible());
    // One activation with a null window: the app is brought forward without naming the hidden main
    // window.
    EXPECT_EQ(world.presence.activations, QList<QPointer<QWindow>>{nullptr});
    // Closing Settings sets the presence anew from showInDock, which acts as on when unset, so the
    // accessory policy left by the hiding is replaced.
    EXPECT_EQ(world.presence.policy(), Policy::regular);
}

// A window that is neither the main window nor watched closes as any window would.
TEST(AppDelegateRules, UnwatchedWindowsCloseWithoutTheRules)
{
    DelegateWorld world;
    auto other = DelegateWorld::shownWindow(QStringLiteral("About"));

    // Accepted at once, where a main window under the same unset settings would refuse and be
    // ordered out.
    EXPECT_TRUE(other->close());

    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(world.presence.policies.isEmpty());
    EXPECT_TRUE(world.presence.activations.isEmpty());
}

// The settings are read at each use, so a change made while the app runs counts at once.
TEST(AppDelegateRules, SettingsAreReadAfreshAtEachUse)
{
    DelegateWorld world;
    auto sheet = DelegateWorld::shownWindow(QStringLiteral("Quillmoss"));
    world.delegate.setSheetWindow(sheet.get());

    // False because the close event was refused: with quitOnClose unset the window is put away,
    // not closed.
    EXPECT_FALSE(sheet->close());
    EXPECT_EQ(world.application.quits, 0);

    // The refused close took the window off the screen; it has to be back for the second close to
    // start from the same state.
    sheet->show();
    world.defaults.setBool(QStringLiteral("quitOnClose"), true);
    EXPECT_TRUE(sheet->close());
    EXPECT_EQ(world.application.quits, 1);
}

} // namespace
