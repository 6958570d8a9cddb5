#include "platform/LoginItem.h"
#include "platform/UrlOpener.h"
#include "scan/SystemSettingsLinks.h"
#include "support/FakeDesktop.h"
#include "support/FakeTools.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

TEST(SetLaunchAtLogin, CallsTheServiceOnlyWhenEnabledDiffersFromTheWish)
{
    using S = LoginItem::Status;
    struct Case {
        S status;
        bool wanted;
        int registers;
        int unregisters;
    };
    const Case cases[] = {
        {S::enabled, true, 0, 0},        {S::notRegistered, true, 1, 0}, {S::requiresApproval, true, 1, 0},
        {S::notFound, true, 1, 0},       {S::enabled, false, 0, 1},      {S::requiresApproval, false, 0, 0},
        {S::notRegistered, false, 0, 0},
    };
    for (const Case &c : cases) {
        FakeLoginItem item;
        item.current = c.status;
        setLaunchAtLogin(item, c.wanted);
        EXPECT_EQ(item.registerCalls, c.registers) << static_cast<int>(c.status) << c.wanted;
        EXPECT_EQ(item.unregisterCalls, c.unregisters) << static_cast<int>(c.status) << c.wanted;
    }
}

TEST(AutostartLoginItem, TheEntryAppearsAndGoesInTheConfigurationFolder)
{
    const QString config = testRoot() + QStringLiteral("/config");
    const auto item = LoginItem::autostartEntry(QStringLiteral("/opt/Quill moss/bin/quillmoss"), config);
    const QString path = config + QStringLiteral("/autostart/quillmoss.desktop");
    EXPECT_EQ(item->status(), LoginItem::Status::notRegistered);

    setLaunchAtLogin(*item, true);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(item->status(), LoginItem::Status::enabled);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Exec=\"/opt/Quill moss/bin/quillmoss\" --login-item\n"));

    setLaunchAtLogin(*item, false);
    EXPECT_FALSE(QFile::exists(path));

    // An entry the desktop hides counts as not registered, and turning the setting on writes ours.
    file.close();
    QFile hidden(path);
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.write("[Desktop Entry]\nHidden=true\n");
    hidden.close();
    EXPECT_EQ(item->status(), LoginItem::Status::notRegistered);
    setLaunchAtLogin(*item, true);
    EXPECT_EQ(item->status(), LoginItem::Status::enabled);
}

TEST(SystemSettingsLinks, TheFirstLinkThatOpensEndsTheList)
{
    RecordingUrlOpener opener;
    opener.opens = {SystemSettingsLinks::appManagement().first()};
    EXPECT_TRUE(QCoro::waitFor(openAppManagementSettings(opener)));
    EXPECT_EQ(opener.asked, QStringList{SystemSettingsLinks::appManagement().first()});

    opener.asked.clear();
    opener.opens = {SystemSettingsLinks::notifications().last()};
    EXPECT_TRUE(QCoro::waitFor(openNotificationSettings(opener)));
    EXPECT_EQ(opener.asked, SystemSettingsLinks::notifications());

    opener.asked.clear();
    opener.opens.clear();
    EXPECT_FALSE(QCoro::waitFor(openAppManagementSettings(opener)));
    EXPECT_EQ(opener.asked.size(), 3);
}

TEST(DesktopUrlOpener, HandsOnlyWebLinksToTheOpenerAsOneArgument)
{
    FakeTools tools;
    const QString opener = tools.add(QStringLiteral("xdg-open"));
    const auto urls = UrlOpener::desktop(opener);

    EXPECT_TRUE(QCoro::waitFor(urls->open(QUrl(QStringLiteral("https://example.com/a b?q=1")))));
    EXPECT_FALSE(QCoro::waitFor(
        urls->open(QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.notifications")))));
    EXPECT_FALSE(QCoro::waitFor(urls->open(QUrl(QStringLiteral("file:///etc/passwd")))));
    EXPECT_EQ(tools.calls(QStringLiteral("xdg-open")),
              QList<QStringList>{{QStringLiteral("https://example.com/a%20b?q=1")}});

    tools.add(QStringLiteral("xdg-open"), FakeTool{.exitCode = 3});
    EXPECT_FALSE(QCoro::waitFor(urls->open(QUrl(QStringLiteral("https://example.com/")))));
    EXPECT_FALSE(QCoro::waitFor(UrlOpener::desktop(QString())->open(QUrl(QStringLiteral("https://example.com/")))));
}

TEST(DesktopUrlOpener, ALinkThatDidNotOpenIsLoggedWithoutItsUserPasswordOrQuery)
{
    FakeTools tools;
    const auto failing = UrlOpener::desktop(tools.add(QStringLiteral("xdg-open"), FakeTool{.exitCode = 3}));
    const auto missing = UrlOpener::desktop(QString());
    const QUrl secret(QStringLiteral("https://someone:hunter2@example.com/page?token=t0k#part"));
    for (UrlOpener *opener : {failing.get(), missing.get()}) {
        LogCapture log;
        EXPECT_FALSE(QCoro::waitFor(opener->open(secret)));
        ASSERT_FALSE(log.lines().isEmpty());
        for (const LogLine &line : log.lines()) {
            EXPECT_TRUE(line.text.contains(u"https://example.com/page")) << line.text.toStdString();
            for (const char *hidden : {"someone", "hunter2", "t0k", "part"})
                EXPECT_FALSE(line.text.contains(QLatin1String(hidden))) << line.text.toStdString();
        }
    }
}

} // namespace
} // namespace quillmoss::test
