/*
 * Drives the App Management and notification rows of a Settings window and checks what each one
 * shows: a badge once granted, otherwise the title of its button. The App Management row keeps its
 * progress in the defaults, so a second window over the same defaults stands for a restart. The
 * notification row learns its state from a notification center, which is asked only when the
 * window is told to read it or the row is pressed. Events are drained after an action and before
 * the row is read, so that queued work has taken effect.
 */
#include "scan/SystemSettingsLinks.h"
#include "support/Eventually.h"
#include "support/FakeNotificationServer.h"
#include "support/ModelFixture.h"
#include "ui/settings/PermissionRowsPresenter.h"
#include "ui/settings/SettingsState.h"
#include "ui/settings/SettingsWindowPresenter.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

// The Permissions rows of a Settings window over the app's defaults, its activation and the
// desktop's opener, which opens no System Settings link here.
class PermissionRowsTest : public test::ModelFixture
{
protected:
    // Each call makes a separate window over the same model, defaults and activation, which lets a
    // test reopen Settings in the middle of a case. The notifier is a parameter so that a test can
    // bring one with another center behind it.
    std::unique_ptr<SettingsWindowPresenter> openWindow(Notifier &notifications)
    {
        return std::make_unique<SettingsWindowPresenter>(SettingsWindowPresenter::Services{.model = *model,
                                                                                           .defaults = defaults,
                                                                                           .clock = clock,
                                                                                           .notifier = &notifications,
                                                                                           .activation = &activation,
                                                                                           .urls = &urlOpener});
    }
    std::unique_ptr<SettingsWindowPresenter> openWindow() { return openWindow(notifier); }

    // Reaches the rows through the window's "permissions" property, which must hold a
    // PermissionRowsPresenter, as the cast result is dereferenced at once. Call it again after a
    // window is replaced, since the reference is to the rows of the window passed in.
    static PermissionRowsPresenter &rows(SettingsWindowPresenter &window)
    {
        return *qobject_cast<PermissionRowsPresenter *>(window.property("permissions").value<QObject *>());
    }

    // What the App Management row shows: the badge, or its button's title.
    static std::string appManagement(SettingsWindowPresenter &window)
    {
        PermissionRowsPresenter &row = rows(window);
        return row.appManagementGranted() ? "Acknowledged" : row.appManagementButton().toStdString();
    }
    // "Enabled" is this helper's own word for a granted permission; any other text is the title of
    // the row's button.
    static std::string notifications(SettingsWindowPresenter &window)
    {
        PermissionRowsPresenter &row = rows(window);
        return row.notificationsGranted() ? "Enabled" : row.notificationsButton().toStdString();
    }

    // Made once per test, so windows opened one after another share it and only the window itself
    // is new.
    std::unique_ptr<QuillmossModel> model = makeModel();
};

} // namespace

TEST_F(PermissionRowsTest, AppManagementMovesToTheConfirmationAndStaysAcknowledgedAfterARestart)
{
    enum class Event { press, becameActive, reopen };
    const struct {
        const char *name;
        std::vector<Event> events;
        std::vector<std::string> shown;
        bool settingsOpened;
    } cases[] = {
        // Nothing opens System Settings here, and the row still asks for the confirmation.
        {"press", {Event::press}, {"I've enabled it"}, true},
        {"back from System Settings",
         {Event::press, Event::reopen, Event::becameActive},
         {"I've enabled it", "Open App Management", "I've enabled it"},
         false},
        {"reopened without coming back",
         {Event::press, Event::reopen},
         {"I've enabled it", "Open App Management"},
         true},
        // Coming back after confirming leaves the acknowledgement alone.
        {"confirmed",
         {Event::press, Event::press, Event::reopen, Event::becameActive},
         {"I've enabled it", "Acknowledged", "Acknowledged", "Acknowledged"},
         false},
        {"acknowledged takes no press",
         {Event::press, Event::press, Event::press},
         {"I've enabled it", "Acknowledged", "Acknowledged"},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both defaults outlive a window. Without this, the acknowledgement from "confirmed" would
        // make the next case start as "Acknowledged".
        defaults.remove(QStringLiteral("appManagementAcknowledged"));
        defaults.remove(QStringLiteral("appManagementSettingsOpened"));
        // The opener adds to this list, so it is emptied for the comparison at the end of the case
        // to cover this case alone.
        urlOpener.asked.clear();
        auto window = openWindow();
        EXPECT_EQ(appManagement(*window), "Open App Management");
        EXPECT_EQ(rows(*window).appManagementDetail(),
                  QStringLiteral("Needed only if macOS blocks a specific app update."));
        std::vector<std::string> shown;
        // One text is recorded after each event, so the entries of shown line up with those of
        // events.
        for (const Event event : c.events) {
            if (event == Event::press)
                rows(*window).pressAppManagement();
            else if (event == Event::reopen)
                window = openWindow();
            else
                Q_EMIT activation.becameActive();
            drainEvents();
            shown.push_back(appManagement(*window));
        }
        EXPECT_EQ(shown, c.shown);
        // Read from the last window opened, which in the cases with a reopen is not the one that
        // was pressed.
        EXPECT_EQ(window->state().appManagementSettingsOpened(), c.settingsOpened);
        // System Settings was asked for once, every link of its page tried in turn.
        EXPECT_EQ(urlOpener.asked, SystemSettingsLinks::appManagement());
    }
    // Relies on the last case ending acknowledged with its defaults left in place; a case added
    // after it must end the same way.
    EXPECT_EQ(rows(*openWindow()).appManagementDetail(),
              QStringLiteral("Acknowledged here; macOS may still ask for access for a specific app."));
}

TEST_F(PermissionRowsTest, NotificationsAskUntilTheFirstReadAndIgnoreAPressWhileAsking)
{
    // Permission is already given here, yet the row asks until the first read, because opening a
    // window does not read the status.
    notificationCenter.status = NotificationCenter::AuthorizationStatus::authorized;
    auto window = openWindow();
    EXPECT_EQ(notifications(*window), "Allow notifications");
    window->readNotificationPermission();
    drainEvents();
    EXPECT_EQ(notifications(*window), "Enabled");

    notificationCenter.status = NotificationCenter::AuthorizationStatus::notDetermined;
    // The fake center now keeps requests and reads waiting until the test answers them, so the
    // second press arrives while the first is still open.
    notificationCenter.holdsAnswers = true;
    window = openWindow();
    rows(*window).pressNotifications();
    rows(*window).pressNotifications();
    drainEvents();
    // Two presses, one request: the second was ignored.
    EXPECT_EQ(notificationCenter.waitingRequests(), 1);
    ASSERT_TRUE(notificationCenter.answerRequest(false));
    drainEvents();
    // The refusal alone does not settle the row. A read of the status is waiting as well, and it
    // is answered with the new value before the button changes.
    notificationCenter.status = NotificationCenter::AuthorizationStatus::denied;
    ASSERT_TRUE(notificationCenter.answerRead(notificationCenter.status));
    drainEvents();
    EXPECT_EQ(notifications(*window), "Open Notification Settings");

    // Refused: the press opens the page of System Settings instead of asking again.
    urlOpener.asked.clear();
    rows(*window).pressNotifications();
    drainEvents();
    // Answers are still held, so a new request would show up here as waiting.
    EXPECT_EQ(notificationCenter.waitingRequests(), 0);
    EXPECT_EQ(urlOpener.asked, SystemSettingsLinks::notifications());
}

// The desktop's notification service counts as allowed while a server answers.
TEST_F(PermissionRowsTest, ARunningNotificationServerShowsEnabled)
{
    // The server and the center below both need a session bus, so the test stops here without one.
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    test::FakeNotificationServer server;
    // The fake must be serving before a center is pointed at its service name.
    ASSERT_TRUE(server.isServing());
    const auto center = NotificationCenter::freedesktop(QDBusConnection::sessionBus(), server.service());
    // Declared before the window, so it is destroyed after it; the window is given a pointer to
    // this notifier.
    Notifier desktopNotifier(*center, defaults, globalDefaults, clock);
    auto window = openWindow(desktopNotifier);
    window->readNotificationPermission();
    // The answer comes over the bus at a time the test does not control, so the row is polled
    // instead of being read after one drain.
    EXPECT_TRUE(test::eventually([&] { return notifications(*window) == "Enabled"; }));
}
