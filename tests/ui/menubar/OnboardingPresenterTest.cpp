/*
 * Checks what onboarding's Notifications row shows and does, by driving the presenter against a
 * recording notification centre. OnboardingWorld wires a presenter to that centre, which keeps
 * every read and request waiting until the test answers it, so a test can look at the state
 * between a question and its answer. A test first lets the page appear and answers its read, then
 * presses buttons or changes the activation, and answers what that set waiting. The last test
 * swaps in a centre talking to a fake server on the session bus, which answers by itself.
 */
#include "ui/menubar/OnboardingPresenter.h"
#include "core/Clock.h"
#include "platform/AppActivation.h"
#include "scan/Notifier.h"
#include "scan/SystemSettingsLinks.h"
#include "support/Eventually.h"
#include "support/FakeDesktop.h"
#include "support/FakeNotificationServer.h"
#include "support/InMemoryUserDefaults.h"
#include "support/RecordingNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

using Status = NotificationCenter::AuthorizationStatus;

// The page's presenter over a notification centre whose answers the test gives by hand.
struct OnboardingWorld {
    // With `other` given, the notifier talks to that centre and `center` hears nothing, so
    // appeared(), read() and answer() are of use only without it.
    explicit OnboardingWorld(NotificationCenter *other = nullptr)
        : notifier(other ? *other : center, defaults, global, Clock::system())
    {
        center.holdsAnswers = true;
    }

    // What the Notifications row shows: the badge, or its button's title.
    std::string row() const
    {
        return presenter.showsNotificationsBadge() ? "Enabled" : presenter.notificationsButtonTitle().toStdString();
    }
    // The page has appeared and its first read said `status`.
    void appeared(Status status)
    {
        presenter.appear();
        // A failed ASSERT here leaves only this helper; the calling test is marked failed but runs
        // on.
        ASSERT_TRUE(read(status));
    }
    // The centre answers the oldest waiting read, or request, and the program hears it.
    bool read(Status status)
    {
        // The result is kept until the events have run, so callers can assert both that something
        // was waiting and what the presenter made of it.
        const bool answered = center.answerRead(status);
        settle();
        return answered;
    }
    bool answer(bool allowed)
    {
        const bool answered = center.answerRequest(allowed);
        settle();
        return answered;
    }
    static void settle()
    {
        // Several turns let work that one handler queues for later run as well. The fixed count
        // means this never blocks when nothing is coming.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }

    // The order of the members matters: the notifier is built from the centre and the defaults
    // above it, and the presenter, built last from references to the others, is destroyed first.
    RecordingNotificationCenter center;
    InMemoryUserDefaults defaults;
    InMemoryUserDefaults global{{}, UserDefaults::Access::ReadOnly};
    Notifier notifier;
    AppActivation activation;
    RecordingUrlOpener urls;
    int finishes = 0;
    // The finish callback holds `this`, so a world has to stay where it was built.
    OnboardingPresenter presenter{
        {.notifier = notifier, .activation = activation, .urls = urls, .finish = [this] { ++finishes; }}};
};

} // namespace

TEST(Onboarding, TheRowShowsThePermissionAsFirstRead)
{
    const struct {
        Status read;
        std::string row;
    } cases[] = {{Status::notDetermined, "Allow notifications"},
                 {Status::denied, "Open Notification Settings"},
                 {Status::authorized, "Enabled"},
                 {Status::provisional, "Enabled"},
                 {Status::ephemeral, "Enabled"}};
    for (const auto &c : cases) {
        OnboardingWorld world;
        // An unread permission looks the same as notDetermined, so the first case cannot show a
        // change; the other four prove that the read changes the row.
        EXPECT_EQ(world.row(), "Allow notifications") << "before the first read";
        world.appeared(c.read);
        EXPECT_EQ(world.row(), c.row);
    }
}

// The request is followed by a read-back, and the read decides what the row shows; presses in
// between ask nothing more.
TEST(Onboarding, TheUsersAnswerToTheRequestShowsAfterItsReadBack)
{
    const struct {
        bool allowed;
        std::string row;
    } cases[] = {{true, "Enabled"}, {false, "Open Notification Settings"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        OnboardingWorld world;
        world.appeared(Status::notDetermined);
        world.presenter.notificationsAction();
        EXPECT_TRUE(world.presenter.requestingNotifications());
        // The second press must not add to the waiting requests, so the count below stays at 1 and
        // not 2.
        world.presenter.notificationsAction();
        EXPECT_EQ(world.center.waitingRequests(), 1) << "a press while the request is in flight does nothing";

        // The answer ends the request but only starts the read-back, so the row still carries its
        // old title here, whether the user allowed or declined.
        ASSERT_TRUE(world.answer(c.allowed));
        EXPECT_TRUE(world.presenter.requestingNotifications()) << "until the permission is read back";
        EXPECT_EQ(world.row(), "Allow notifications");
        // Answers the read-back with the status the centre itself now holds, so the row expected
        // for `allowed` also depends on the centre having taken in the request's answer.
        ASSERT_TRUE(world.read(world.center.status));
        EXPECT_FALSE(world.presenter.requestingNotifications());
        EXPECT_EQ(world.row(), c.row);
    }
}

TEST(Onboarding, DeclinedOpensTheNotificationSettingsAndComingBackReadsAgain)
{
    OnboardingWorld world;
    world.appeared(Status::denied);
    world.presenter.notificationsAction();
    EXPECT_TRUE(eventually([&] { return world.urls.asked == SystemSettingsLinks::notifications(); }));
    // Once declined, the button leads to the settings and makes no request.
    EXPECT_EQ(world.center.waitingRequests(), 0);

    // Allowed in the settings; the program becomes active again.
    world.activation.applicationStateChanged(Qt::ApplicationInactive);
    // Losing the focus starts no read; only the return to active does.
    EXPECT_EQ(world.center.waitingReads(), 0);
    world.activation.applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(world.read(Status::authorized));
    EXPECT_EQ(world.row(), "Enabled");
    world.presenter.notificationsAction();
    EXPECT_EQ(world.center.waitingRequests(), 0);
    // With the badge showing, the action does nothing: no request waits, and the links opened are
    // still those of the first press.
    EXPECT_EQ(world.urls.asked.size(), SystemSettingsLinks::notifications().size());
}

// A refresh on coming back and a request's read-back may overlap: whichever read finishes last
// decides what the row shows.
TEST(Onboarding, TheReadThatFinishesLastDecides)
{
    const struct {
        const char *name;
        bool refreshFirst;
        // The older read's answer, then the newer one's.
        Status older, newer;
        std::string row;
    } cases[] = {
        {"a refresh, then the request's read-back", true, Status::denied, Status::authorized, "Enabled"},
        {"the request's read-back, then a refresh", false, Status::authorized, Status::denied,
         "Open Notification Settings"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingWorld world;
        world.appeared(Status::notDetermined);
        // Whichever starts first here is the older read, and the centre answers in that order.
        // With the refresh first, denied answers the refresh and authorized the read-back, giving
        // "Enabled"; the other way round, authorized answers the read-back and the refresh's
        // denied wins.
        if (c.refreshFirst)
            world.activation.applicationStateChanged(Qt::ApplicationActive);
        world.presenter.notificationsAction();
        ASSERT_TRUE(world.answer(true));
        if (!c.refreshFirst)
            world.activation.applicationStateChanged(Qt::ApplicationActive);
        // Both reads have to be waiting at once, or the case would not test an overlap.
        ASSERT_EQ(world.center.waitingReads(), 2);
        ASSERT_TRUE(world.read(c.older));
        ASSERT_TRUE(world.read(c.newer));
        EXPECT_EQ(world.row(), c.row);
        // The read-back ends the request in either position, also when a refresh finishes after
        // it.
        EXPECT_FALSE(world.presenter.requestingNotifications());
    }
}

TEST(Onboarding, ContinueFinishesOnceInAnyStateAlsoDuringARequest)
{
    OnboardingWorld world;
    world.appeared(Status::notDetermined);
    world.presenter.notificationsAction();
    ASSERT_TRUE(world.presenter.requestingNotifications());
    // The request is left unanswered, so finishing does not wait for it, and the second call must
    // not reach the callback again.
    world.presenter.finish();
    world.presenter.finish();
    EXPECT_EQ(world.finishes, 1);
}

TEST(Onboarding, AppManagementOpensEveryTimeAndChangesNothing)
{
    OnboardingWorld world;
    world.appeared(Status::notDetermined);
    world.presenter.openAppManagement();
    world.presenter.openAppManagement();
    // Each press adds the whole list of links to `asked`, so two presses give twice its length;
    // the check below compares the first half with that list.
    EXPECT_TRUE(eventually([&] { return world.urls.asked.size() == 2 * SystemSettingsLinks::appManagement().size(); }));
    EXPECT_EQ(world.urls.asked.mid(0, SystemSettingsLinks::appManagement().size()),
              SystemSettingsLinks::appManagement());
    EXPECT_EQ(world.row(), "Allow notifications");
    EXPECT_EQ(world.finishes, 0);
}

// The desktop's notification service counts as allowed while a server answers.
TEST(Onboarding, ARunningNotificationServerShowsTheBadgeAtTheFirstRead)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    FakeNotificationServer server;
    ASSERT_TRUE(server.isServing());
    // Declared before the world so that it outlives the notifier that refers to it.
    const auto center = NotificationCenter::freedesktop(QDBusConnection::sessionBus(), server.service());
    OnboardingWorld world(center.get());
    // appeared() would try to answer a read on the recording centre, where none waits. This
    // centre's answer comes over the bus in its own time, hence the polling below.
    world.presenter.appear();
    EXPECT_TRUE(eventually([&] { return world.row() == "Enabled"; }));
}
