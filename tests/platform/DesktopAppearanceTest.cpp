#include "platform/DesktopAppearance.h"

#include "platform/PlatformLog.h"
#include "support/Eventually.h"
#include "support/FakeSettingsPortal.h"
#include "support/LogCapture.h"
#include "support/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;
using Settings = DesktopAppearance::Settings;

namespace {

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString interface = QStringLiteral("org.gnome.desktop.interface");
const QString accessibility = QStringLiteral("org.gnome.desktop.a11y.interface");

std::unique_ptr<DesktopAppearance> following(const test::FakeSettingsPortal &portal)
{
    return DesktopAppearance::portal(QDBusConnection::sessionBus(), portal.service());
}

} // namespace

TEST(DesktopAppearance, ReadsThePortalsSettingsAndFollowsTheirChanges)
{
    test::FakeSettingsPortal portal({
        {appearance, {{QStringLiteral("color-scheme"), QVariant::fromValue(1u)}}},
        {interface, {{QStringLiteral("enable-animations"), false}}},
        {accessibility, {{QStringLiteral("high-contrast"), true}}},
    });
    ASSERT_TRUE(portal.isServing());
    const auto desktop = following(portal);
    QSignalSpy changed(desktop.get(), &DesktopAppearance::changed);
    EXPECT_EQ(desktop->settings(), Settings{});

    const Settings everything{.dark = true, .reduceMotion = true, .reduceTransparency = true};
    EXPECT_TRUE(test::eventually([&] { return desktop->settings() == everything; }));
    EXPECT_EQ(changed.count(), 1);

    portal.change(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(2u));
    EXPECT_TRUE(test::eventually([&] { return !desktop->settings().dark; }));
    portal.change(interface, QStringLiteral("enable-animations"), true);
    portal.change(accessibility, QStringLiteral("high-contrast"), false);
    EXPECT_TRUE(test::eventually([&] { return desktop->settings() == Settings{}; }));
    portal.change(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(1u));
    EXPECT_TRUE(test::eventually([&] { return desktop->settings().dark; }));
    EXPECT_EQ(changed.count(), 5);
}

TEST(DesktopAppearance, OnlyTheDocumentedKindOfEachValueCounts)
{
    const struct {
        const char *what;
        QVariant colorScheme;
        bool dark;
    } cases[] = {
        {"unsigned 1", QVariant::fromValue(1u), true},
        {"signed 1", QVariant::fromValue(1), true},
        {"no preference", QVariant::fromValue(0u), false},
        {"prefers light", QVariant::fromValue(2u), false},
        {"text", QStringLiteral("1"), false},
        {"boolean", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A well-formed answer of another key comes after it, so the test knows both were read.
        test::FakeSettingsPortal portal({
            {appearance, {{QStringLiteral("color-scheme"), c.colorScheme}}},
            {accessibility, {{QStringLiteral("high-contrast"), true}}},
        });
        const auto desktop = following(portal);
        ASSERT_TRUE(test::eventually([&] { return desktop->settings().reduceTransparency; }));
        EXPECT_EQ(desktop->settings().dark, c.dark);
    }
}

TEST(DesktopAppearance, WithoutAPortalTheAppIsLightWithNoReductions)
{
    test::LogCapture log;
    const auto desktop = DesktopAppearance::portal(QDBusConnection::sessionBus(),
                                                   test::uniqueBusName(QStringLiteral("org.quillmoss.test.NoPortal")));
    EXPECT_TRUE(
        test::eventually([&] { return log.contains(lcPlatform(), QtWarningMsg, u"no desktop settings portal"); }));
    EXPECT_EQ(desktop->settings(), Settings{});
}

TEST(DesktopAppearance, ChangesSentByAnyoneButThePortalAreIgnored)
{
    test::FakeSettingsPortal portal;
    const auto desktop = following(portal);
    ASSERT_TRUE(test::eventually([&] { return portal.readAllCalls == 1; }));

    test::SessionBusConnection stranger;
    QDBusMessage signal =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                   QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    signal << appearance << QStringLiteral("color-scheme") << QVariant::fromValue(QDBusVariant(1u));
    stranger.bus().send(signal);
    stranger.sync();
    // The portal's own change after the stranger's: once it is seen, the stranger's was too.
    portal.change(accessibility, QStringLiteral("high-contrast"), true);
    ASSERT_TRUE(test::eventually([&] { return desktop->settings().reduceTransparency; }));
    EXPECT_FALSE(desktop->settings().dark);
}
