/*
 * Follows the delegate through launch, showing the main window, Dock presence and a quit that has
 * to wait for an install. Launch takes two calls, will-finish and then did-finish, and showing the
 * window is put off to the event queue, so the tests flush posted events before they look. The
 * install tests share a fixture whose flag stands for a running install; the wait ends either when
 * the delegate is told the install ended or when its time limit runs out, and must lead to a
 * single quit.
 */
#include "DelegateWorld.h"

#include "app/AppDelegate.h"
#include "app/Presence.h"
#include "app/QuitEvent.h"

#include <QCoreApplication>
#include <QList>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

namespace {

using Policy = Presence::Policy;

TEST(AppDelegate, SharedFollowsTheLatestDelegateAndIsNullOnceItIsGone)
{
    {
        DelegateWorld world;
        EXPECT_EQ(AppDelegate::shared(), &world.delegate);
    }
    // The pointer is cleared when the delegate goes, so a late caller finds null rather than a
    // dangling address.
    EXPECT_EQ(AppDelegate::shared(), nullptr);
}

TEST(AppDelegate, ANormalLaunchShowsTheMainWindowOnceTheLaunchHasReturned)
{
    DelegateWorld world;
    QList<QString> opened;
    world.delegate.setOpenWindowAction([&opened](const QString &id) { opened.append(id); });

    world.delegate.applicationWillFinishLaunching(false);
    world.delegate.applicationDidFinishLaunching();
    // Still nothing: the launch call only queues the request, so the window cannot open in the
    // middle of it.
    EXPECT_TRUE(opened.isEmpty());

    // No event loop runs in the test, so the queue is flushed by hand.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(opened, QList<QString>{QStringLiteral("sheet")});
    EXPECT_EQ(world.presence.policies, QList<Policy>{Policy::regular});
    EXPECT_FALSE(world.delegate.isLoginItemLaunch());
    EXPECT_FALSE(world.delegate.isDuplicateInstance());
}

TEST(AppDelegate, TheDeferredShowIsDroppedWhenTheDelegateIsGone)
{
    // Declared outside the block because the open action writes to it and it is read after the
    // world has gone.
    QList<QString> opened;
    {
        DelegateWorld world;
        world.delegate.setOpenWindowAction([&opened](const QString &id) { opened.append(id); });
        world.delegate.applicationWillFinishLaunching(false);
        world.delegate.applicationDidFinishLaunching();
    }
    // Would run the queued show if it were not tied to the delegate's lifetime.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(opened.isEmpty());
}

// Launched as a login item the app stays in the tray until the user first asks for the window;
// from then on it is a regular launch.
TEST(AppDelegate, ALoginItemLaunchKeepsTheWindowClosedUntilFirstAskedFor)
{
    for (const bool windowOpenedByFramework : {false, true}) {
        SCOPED_TRACE(windowOpenedByFramework ? "window already made" : "no window yet");
        DelegateWorld world;
        QList<QString> opened;
        world.delegate.setOpenWindowAction([&opened](const QString &id) { opened.append(id); });
        std::unique_ptr<QWindow> sheet;
        // A window may exist before the launch calls. It then has to be hidden, whereas without
        // one it is enough not to ask for it.
        if (windowOpenedByFramework) {
            sheet = DelegateWorld::shownWindow(QStringLiteral("Quillmoss"));
            world.delegate.setSheetWindow(sheet.get());
        }

        world.delegate.applicationWillFinishLaunching(true);
        EXPECT_TRUE(world.delegate.isLoginItemLaunch());
        world.delegate.applicationDidFinishLaunching();
        // Flushed so that a show wrongly queued by the launch would surface in the checks below.
        QCoreApplication::sendPostedEvents();

        EXPECT_TRUE(opened.isEmpty());
        if (sheet) {
            EXPECT_FALSE(sheet->isVisible());
        }
        EXPECT_EQ(world.presence.policies, QList<Policy>{Policy::accessory});
        // Finishing the launch does not end the login-item state; the first showSheet does, and
        // the presence turns regular with it.
        EXPECT_TRUE(world.delegate.isLoginItemLaunch());

        world.delegate.showSheet();

        EXPECT_FALSE(world.delegate.isLoginItemLaunch());
        EXPECT_EQ(world.presence.policy(), Policy::regular);
        if (sheet) {
            EXPECT_TRUE(sheet->isVisible());
        } else {
            EXPECT_EQ(opened, QList<QString>{QStringLiteral("sheet")});
        }
    }
}

TEST(AppDelegate, ShowSheetAsksWhoeverCanOpenTheWindowWhenNothingElseCan)
{
    DelegateWorld world;
    // No open action is set in this world, so the signal is the last way left to get a window.
    QSignalSpy asked(&world.delegate, &AppDelegate::openSheetRequested);

    world.delegate.showSheet();
    EXPECT_EQ(asked.size(), 1);

    // Once a window exists it is brought forward; nobody is asked to open another.
    auto sheet = DelegateWorld::shownWindow(QStringLiteral("Quillmoss"));
    // Hidden first, so the visibility checked after showSheet is the delegate's doing.
    sheet->hide();
    world.delegate.setSheetWindow(sheet.get());
    world.delegate.showSheet();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(sheet->isVisible());

    // A window that was released is no longer the main window.
    sheet.reset();
    // The delegate does not own the window and notices its destruction by itself; the next
    // showSheet has to ask again, making two requests in all.
    EXPECT_EQ(world.delegate.sheetWindow(), nullptr);
    world.delegate.showSheet();
    EXPECT_EQ(asked.size(), 2);
}

// A change of the setting is applied at once only if the main window is on screen. In the other
// states even showInDock on must leave presence and activation alone.
TEST(AppDelegate, DockPresenceFollowsTheSettingOnlyWhileTheMainWindowIsOnScreen)
{
    enum class Sheet { none, hidden, minimised, onScreen };
    struct Case {
        const char *what;
        Sheet sheet;
        bool changes;
    };
    const Case cases[] = {
        {"no main window", Sheet::none, false},
        {"hidden main window", Sheet::hidden, false},
        {"minimised main window", Sheet::minimised, false},
        {"main window on screen", Sheet::onScreen, true},
    };
    for (const Case &c : cases) {
        for (const bool showInDock : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << ", showInDock " << showInDock);
            DelegateWorld world({{QStringLiteral("showInDock"), showInDock}});
            std::unique_ptr<QWindow> sheet;
            if (c.sheet != Sheet::none) {
                sheet = DelegateWorld::shownWindow(QStringLiteral("Quillmoss"));
                world.delegate.setSheetWindow(sheet.get());
            }
            if (c.sheet == Sheet::hidden)
                sheet->hide();
            // Stays visible in Qt's terms, so this case fails if the delegate judges by visibility
            // alone.
            if (c.sheet == Sheet::minimised)
                sheet->showMinimized();

            world.delegate.refreshDockPresence();

            if (c.changes) {
                EXPECT_EQ(world.presence.policies, QList<Policy>{showInDock ? Policy::regular : Policy::accessory});
                // The window is activated with either value, so that changing the policy does not
                // leave it behind other apps.
                EXPECT_EQ(world.presence.activations, QList<QPointer<QWindow>>{sheet.get()});
                EXPECT_TRUE(sheet->isVisible());
            } else {
                EXPECT_TRUE(world.presence.policies.isEmpty());
                EXPECT_TRUE(world.presence.activations.isEmpty());
                if (sheet) {
                    // Nothing was shown or hidden: a minimised window still reports visible, a
                    // hidden one does not.
                    EXPECT_EQ(sheet->isVisible(), c.sheet == Sheet::minimised);
                }
            }
        }
    }
}

// A world with both windows on screen and an install under way. The members are initialised before
// the constructor body hands them to the delegate, and the windows, declared after the world, are
// destroyed before it.
struct InstallWait : testing::Test {
    InstallWait()
    {
        world.delegate.setSheetWindow(sheet.get());
        world.delegate.watchWindow(settings.get());
        // The delegate gets a question to ask, not a value, so a test can change the flag at any
        // moment.
        world.delegate.setInstallInFlight([this] { return installing; });
    }

    // On, so that Command-Q means a real quit; if it only hid the app, nothing would have to wait
    // for the install.
    DelegateWorld world{{{QStringLiteral("quitOnCommandQ"), true}}};
    std::unique_ptr<QWindow> sheet = DelegateWorld::shownWindow(QStringLiteral("Quillmoss"));
    std::unique_ptr<QWindow> settings = DelegateWorld::shownWindow(QStringLiteral("Settings"));
    bool installing = true;
};

TEST_F(InstallWait, AQuitHidesEveryWindowAndQuitsWhenTheInstallEnds)
{
    world.delegate.hideOrQuit(true);

    EXPECT_EQ(world.application.quits, 0);
    // Unlike a Command-Q that only hides, a waiting quit takes Settings off the screen too: to the
    // user the app is gone.
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(settings->isVisible());

    // Asking again while waiting changes nothing: there is one quit at the end.
    world.delegate.terminate(QuitEvent{true, {}, {}});
    EXPECT_EQ(world.application.quits, 0);

    // The flag falls before the notice, so the delegate finds no install running if it asks again.
    installing = false;
    world.delegate.installInFlightEnded();
    EXPECT_EQ(world.application.quits, 1);
    // The wait was used up by the first notice; a second one finds no quit pending.
    world.delegate.installInFlightEnded();
    EXPECT_EQ(world.application.quits, 1);
}

TEST_F(InstallWait, AQuitGivesUpWaitingAtTheLimit)
{
    // Has to come before the quit that starts the wait. The install flag stays true throughout, so
    // the limit is the only thing that can end it.
    world.delegate.setInstallWaitLimit(50ms);

    world.delegate.terminate(QuitEvent{true, {}, {}});
    EXPECT_EQ(world.application.quits, 0);

    // Runs the event loop so that the timer can fire, and returns as soon as the quit is counted;
    // 5000 ms is only the bound for failing.
    EXPECT_TRUE(QTest::qWaitFor([this] { return world.application.quits > 0; }, 5000));
    EXPECT_EQ(world.application.quits, 1);

    // The limit coming round again would fire before a timer of twice the limit started now:
    // timers that are due fire in the order of their due times.
    bool later = false;
    // If the limit of 50 ms repeated, it would be due again about 50 ms after the quit, well ahead
    // of this timer at 100 ms.
    QTimer::singleShot(2 * 50ms, Qt::PreciseTimer, [&later] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&later] { return later; }, 5000));
    EXPECT_EQ(world.application.quits, 1);
    // Nor does an end heard after giving up quit again.
    world.delegate.installInFlightEnded();
    EXPECT_EQ(world.application.quits, 1);
}

TEST_F(InstallWait, NothingWaitsWithoutAnInstallOrWhenTheQuitOnlyHides)
{
    // The delegate's own limit is long; a quit that waited would show here as no quit.
    installing = false;
    world.delegate.terminate();
    // The quit happens within the call and Settings is still on screen: hiding everything belongs
    // to the wait, not to quitting. The count stays at 1 from here on, so later checks look for no
    // increase.
    EXPECT_EQ(world.application.quits, 1);
    EXPECT_TRUE(settings->isVisible());

    // A Dock quit that only hides the app leaves the other windows alone and quits nothing.
    installing = true;
    world.defaults.setBool(QStringLiteral("quitOnCommandQ"), false);
    world.delegate.terminate(QuitEvent{false, 301, QStringLiteral("com.apple.dock")});
    EXPECT_EQ(world.application.quits, 1);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(settings->isVisible());

    // An end heard while no quit waits quits nothing.
    world.delegate.installInFlightEnded();
    EXPECT_EQ(world.application.quits, 1);
}

} // namespace
