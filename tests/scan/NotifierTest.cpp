#include "scan/Notifier.h"
#include "scan/NotificationHandler.h"
#include "support/FakeClock.h"
#include "support/FakeNotificationServer.h"
#include "support/InMemoryUserDefaults.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

using Fix = Notifier::SecurityFix;

Fix fix(const QString &name, const QString &version = QStringLiteral("2.1"))
{
    return {QStringLiteral("com.example.") + name, name, version, version + QStringLiteral("|21")};
}

QString notified(const Fix &f)
{
    return QStringLiteral("notified-") + f.id + u'-' + f.key;
}

QString ready(const Fix &f)
{
    return QStringLiteral("ready-") + f.id + u'-' + f.key;
}

// A notification server of the test's own on the session bus, and the program's side of it.
struct Rig {
    explicit Rig(QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body")},
                 QString language = QStringLiteral("en"))
        : server(std::move(capabilities))
        , defaults(PropertyValue::Dictionary{{QStringLiteral("appLanguage"), language}})
    {
        handler.setOnUpdate([this](QStringList ids) { updates.append(ids); });
        handler.setOnShow([this] { ++shows; });
        notifier.registerCategories(handler);
    }

    bool flag(const QString &key) const { return defaults.boolValue(key).value_or(false); }

    FakeNotificationServer server;
    std::unique_ptr<NotificationCenter> center =
        NotificationCenter::freedesktop(QDBusConnection::sessionBus(), server.service());
    InMemoryUserDefaults defaults;
    InMemoryUserDefaults global;
    FakeClock clock;
    Notifier notifier{*center, defaults, global, clock};
    NotificationHandler handler;
    QList<QStringList> updates;
    int shows = 0;
};

class NotifierTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
        ASSERT_TRUE(rig.server.isServing());
    }

    Rig rig;
};

TEST_F(NotifierTest, CriticalUpdatesNameOnlyReleasesNotAnnouncedBeforeAndFlagThemAfterwards)
{
    const Fix a = fix(QStringLiteral("A")), b = fix(QStringLiteral("B")), c = fix(QStringLiteral("C"));
    rig.defaults.setBool(notified(b), true);
    bool flaggedEarly = true;
    rig.server.onNotify = [&](const FakeNotificationServer::Notification &) {
        flaggedEarly = rig.flag(notified(a)) || rig.flag(notified(c));
    };

    QCoro::waitFor(rig.notifier.postCriticalUpdates({a, b, c}));
    ASSERT_EQ(rig.server.notifications.size(), 1);
    const auto &sent = rig.server.notifications.first();
    EXPECT_EQ(sent.appName, QStringLiteral("Quillmoss"));
    EXPECT_EQ(sent.summary, QStringLiteral("2 critical updates"));
    EXPECT_EQ(sent.body, QStringLiteral("Critical updates are waiting for A and C."));
    EXPECT_EQ(sent.hints.value(QStringLiteral("x-quillmoss-identifier")).toString(),
              QStringLiteral("notified-com.example.A-2.1|21;notified-com.example.C-2.1|21"));
    EXPECT_EQ(sent.actions,
              (QStringList{QStringLiteral("default"), QString(), QStringLiteral("quillmoss.update"),
                           QStringLiteral("Update now"), QStringLiteral("quillmoss.show"), QStringLiteral("Show")}));
    EXPECT_FALSE(flaggedEarly);
    EXPECT_TRUE(rig.flag(notified(a)));
    EXPECT_TRUE(rig.flag(notified(c)));
    EXPECT_FALSE(rig.flag(ready(a)));

    // The next scan offers the same releases: nothing new to say.
    QCoro::waitFor(rig.notifier.postCriticalUpdates({a, b, c}));
    EXPECT_EQ(rig.server.notifications.size(), 1);
    // A new build is a new release.
    QCoro::waitFor(rig.notifier.postCriticalUpdates({fix(QStringLiteral("A"), QStringLiteral("2.2"))}));
    EXPECT_EQ(rig.server.notifications.size(), 2);
}

TEST(Notifier, TextsOfEachKindAndCount)
{
    struct Case {
        bool critical;
        QList<Fix> fixes;
        QString language;
        QString title;
        QString body;
        QString updateTitle;
    };
    const Fix a = fix(QStringLiteral("A")), b = fix(QStringLiteral("B")), c = fix(QStringLiteral("C"));
    const Case cases[] = {
        {true,
         {a},
         QStringLiteral("en"),
         QStringLiteral("Critical update for A"),
         QStringLiteral("A 2.1 is marked critical by its developer. Open Quillmoss to install it."),
         QStringLiteral("Update now")},
        {false,
         {a},
         QStringLiteral("en"),
         QStringLiteral("Update ready for A"),
         QStringLiteral("A 2.1 is ready to install."),
         QStringLiteral("Update all")},
        {false,
         {a, b},
         QStringLiteral("en"),
         QStringLiteral("2 updates ready"),
         QStringLiteral("Ready for A and B."),
         QStringLiteral("Update all")},
        // The list follows the app's language.
        {false,
         {a, b, c},
         QStringLiteral("de"),
         QStringLiteral("3 updates ready"),
         QStringLiteral("Ready for A, B und C."),
         QStringLiteral("Update all")},
        // Names and versions are put in once, never read as placeholders themselves.
        {false,
         {{QStringLiteral("x"), QStringLiteral("Save %2"), QStringLiteral("%1"), QStringLiteral("k")}},
         QStringLiteral("en"),
         QStringLiteral("Update ready for Save %2"),
         QStringLiteral("Save %2 %1 is ready to install."),
         QStringLiteral("Update all")},
    };
    for (const Case &c : cases) {
        Rig rig({QStringLiteral("actions")}, c.language);
        ASSERT_TRUE(rig.server.isServing());
        if (c.critical)
            QCoro::waitFor(rig.notifier.postCriticalUpdates(c.fixes));
        else
            EXPECT_TRUE(QCoro::waitFor(rig.notifier.postUpdatesReady(c.fixes, false)));
        ASSERT_EQ(rig.server.notifications.size(), 1) << c.title.toStdString();
        const auto &sent = rig.server.notifications.first();
        EXPECT_EQ(sent.summary, c.title);
        EXPECT_EQ(sent.body, c.body);
        EXPECT_EQ(sent.actions.value(3), c.updateTitle);
    }
}

TEST_F(NotifierTest, TheDailyNoticeSkipsAnnouncedReleasesAndTheWeeklyDigestNamesThemAll)
{
    const Fix a = fix(QStringLiteral("A")), b = fix(QStringLiteral("B"));
    rig.defaults.setBool(ready(a), true);
    EXPECT_TRUE(QCoro::waitFor(rig.notifier.postUpdatesReady({a, b}, false)));
    ASSERT_EQ(rig.server.notifications.size(), 1);
    EXPECT_EQ(rig.server.notifications[0].summary, QStringLiteral("Update ready for B"));
    EXPECT_EQ(rig.server.notifications[0].hints.value(QStringLiteral("x-quillmoss-identifier")).toString(), ready(b));
    EXPECT_FALSE(QCoro::waitFor(rig.notifier.postUpdatesReady({a, b}, false)));
    EXPECT_EQ(rig.server.notifications.size(), 1);

    const Fix c = fix(QStringLiteral("C"));
    EXPECT_TRUE(QCoro::waitFor(rig.notifier.postUpdatesReady({a, b, c}, true)));
    ASSERT_EQ(rig.server.notifications.size(), 2);
    EXPECT_EQ(rig.server.notifications[1].summary, QStringLiteral("3 updates ready"));
    EXPECT_EQ(rig.server.notifications[1].hints.value(QStringLiteral("x-quillmoss-identifier")).toString(),
              QStringLiteral("weekly-%1").arg(rig.clock.now().toSecsSinceEpoch()));
    EXPECT_TRUE(rig.flag(ready(c)));
    EXPECT_FALSE(rig.flag(notified(c)));
}

TEST_F(NotifierTest, AnEmptyListAsksNothing)
{
    QCoro::waitFor(rig.notifier.postCriticalUpdates({}));
    EXPECT_FALSE(QCoro::waitFor(rig.notifier.postUpdatesReady({}, false)));
    EXPECT_FALSE(QCoro::waitFor(rig.notifier.postUpdatesReady({}, true)));
    EXPECT_EQ(rig.server.informationRequests, 0);
    EXPECT_TRUE(rig.server.notifications.isEmpty());
}

TEST_F(NotifierTest, PermissionFollowsWhetherAServerAnswers)
{
    EXPECT_EQ(QCoro::waitFor(rig.notifier.permissionState()), NotificationPermissionState::enabled);
    EXPECT_TRUE(QCoro::waitFor(rig.notifier.requestPermission()));

    InMemoryUserDefaults defaults;
    InMemoryUserDefaults global;
    const auto nobody = NotificationCenter::freedesktop(QDBusConnection::sessionBus(),
                                                        uniqueBusName(QStringLiteral("org.quillmoss.test.Nobody")));
    Notifier notifier(*nobody, defaults, global, rig.clock);
    EXPECT_EQ(QCoro::waitFor(notifier.permissionState()), NotificationPermissionState::disabled);
    EXPECT_FALSE(QCoro::waitFor(notifier.requestPermission()));
    const Fix a = fix(QStringLiteral("A"));
    QCoro::waitFor(notifier.postCriticalUpdates({a}));
    EXPECT_FALSE(QCoro::waitFor(notifier.postUpdatesReady({a}, true)));
    EXPECT_TRUE(defaults.keys().isEmpty()) << "no flags without a server";

    struct Case {
        NotificationCenter::AuthorizationStatus status;
        NotificationPermissionState state;
    };
    using S = NotificationCenter::AuthorizationStatus;
    using P = NotificationPermissionState;
    const Case cases[] = {{S::notDetermined, P::notDetermined},
                          {S::denied, P::disabled},
                          {S::authorized, P::enabled},
                          {S::provisional, P::enabled},
                          {S::ephemeral, P::enabled}};
    for (const Case &c : cases)
        EXPECT_EQ(Notifier::permissionFor(c.status), c.state);
}

TEST_F(NotifierTest, ARefusedNotificationSetsNoFlagAndIsTriedAgainNextTime)
{
    const Fix a = fix(QStringLiteral("A"));
    rig.server.refuses = true;
    QCoro::waitFor(rig.notifier.postCriticalUpdates({a}));
    EXPECT_FALSE(QCoro::waitFor(rig.notifier.postUpdatesReady({a}, false)));
    EXPECT_FALSE(QCoro::waitFor(rig.notifier.postUpdatesReady({a}, true)));
    EXPECT_TRUE(rig.defaults.keys() == QStringList{QStringLiteral("appLanguage")});

    rig.server.refuses = false;
    EXPECT_TRUE(QCoro::waitFor(rig.notifier.postUpdatesReady({a}, false)));
    EXPECT_TRUE(rig.flag(ready(a)));
}

TEST_F(NotifierTest, AnswersFromTheServerReachTheHandlerWithThePostedIds)
{
    const Fix a = fix(QStringLiteral("A")), b = fix(QStringLiteral("B"));
    ASSERT_TRUE(QCoro::waitFor(rig.notifier.postUpdatesReady({a, b}, false)));
    const uint id = rig.server.notifications.first().id;

    rig.server.invokeAction(id, QStringLiteral("quillmoss.update"));
    ASSERT_TRUE(waitUntil([&] { return rig.updates.size() == 1; }));
    EXPECT_EQ(rig.updates.first(), (QStringList{a.id, b.id}));

    rig.server.invokeAction(id, QStringLiteral("default"));
    rig.server.invokeAction(id, QStringLiteral("quillmoss.show"));
    ASSERT_TRUE(waitUntil([&] { return rig.shows == 2; }));

    // Another connection may send the same signal; an unknown id names nothing of ours.
    sendActionFromStranger(id, QStringLiteral("quillmoss.update"));
    rig.server.invokeAction(id + 100, QStringLiteral("quillmoss.update"));
    rig.server.invokeAction(id, QStringLiteral("quillmoss.show"));
    ASSERT_TRUE(waitUntil([&] { return rig.shows == 3; }));
    EXPECT_EQ(rig.updates.size(), 1);
}

TEST_F(NotifierTest, ANewServerCannotAnswerForTheNotificationsOfTheOldOne)
{
    const Fix a = fix(QStringLiteral("A")), b = fix(QStringLiteral("B"));
    ASSERT_TRUE(QCoro::waitFor(rig.notifier.postUpdatesReady({a}, false)));
    const uint id = rig.server.notifications.first().id;
    rig.server.quit();
    FakeNotificationServer next({QStringLiteral("actions")}, rig.server.service());
    ASSERT_TRUE(next.isServing());

    // The new server numbers from 1 as the old one did: the same id, another notification.
    next.invokeAction(id, QStringLiteral("quillmoss.update"));
    ASSERT_TRUE(QCoro::waitFor(rig.notifier.postUpdatesReady({b}, false)));
    ASSERT_EQ(next.notifications.first().id, id);
    next.invokeAction(id, QStringLiteral("quillmoss.update"));
    ASSERT_TRUE(waitUntil([&] { return !rig.updates.isEmpty(); }));
    EXPECT_EQ(rig.updates, QList<QStringList>{{b.id}});
}

TEST(Notifier, BodiesAreEscapedForServersThatReadMarkup)
{
    struct Case {
        QStringList capabilities;
        QString body;
    };
    const Case cases[] = {
        {{QStringLiteral("body"), QStringLiteral("body-markup")},
         QStringLiteral("A&lt;b&gt; &amp; Co 2.1 is ready to install.")},
        {{QStringLiteral("body")}, QStringLiteral("A<b> & Co 2.1 is ready to install.")},
    };
    for (const Case &c : cases) {
        Rig rig(c.capabilities);
        ASSERT_TRUE(rig.server.isServing());
        const Fix hostile{QStringLiteral("x"), QStringLiteral("A<b> & Co"), QStringLiteral("2.1"), QStringLiteral("k")};
        ASSERT_TRUE(QCoro::waitFor(rig.notifier.postUpdatesReady({hostile}, false)));
        EXPECT_EQ(rig.server.notifications.first().body, c.body);
        EXPECT_EQ(rig.server.notifications.first().summary, QStringLiteral("Update ready for A<b> & Co"));
    }
}

} // namespace
} // namespace quillmoss::test
