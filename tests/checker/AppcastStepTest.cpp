#include "checker/CheckerFixtures.h"
#include "checker/UpdateChecker.h"
#include "support/Await.h"
#include "support/Printers.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <variant>

namespace quillmoss {
namespace {

using test::LoopbackResponse;

struct Item {
    QString shortVersion;
    QString build;
    // More elements of the item, written out.
    QString extra = {};
};

QByteArray appcast(const QList<Item> &items)
{
    QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
                       "<channel><title>Feed</title>\n");
    for (const Item &item : items)
        text += QStringLiteral("<item><title>%1</title><sparkle:version>%2</sparkle:version>"
                               "<sparkle:shortVersionString>%1</sparkle:shortVersionString>%3"
                               "<enclosure url=\"https://downloads.example/App-%1.zip\" length=\"2048\"/></item>\n")
                    .arg(item.shortVersion, item.build, item.extra);
    text += QStringLiteral("</channel></rss>\n");
    return text.toUtf8();
}

TEST(AppcastVersion, BuildsDecideWhenBothSidesHaveOne)
{
    const struct {
        const char *installedShort;
        std::optional<QString> installedBuild;
        const char *releaseShort;
        std::optional<QString> releaseBuild;
        bool newer;
    } cases[] = {
        // Equal builds: not newer, whatever the short versions say.
        {"1.9", QStringLiteral("100"), "2.0", QStringLiteral("100"), false},
        // A higher build wins over a lower short version, and the other way round.
        {"2.0", QStringLiteral("200"), "1.9", QStringLiteral("300"), true},
        {"1.0", QStringLiteral("300"), "2.0", QStringLiteral("200"), false},
        {"1.0", QStringLiteral(" 100\n"), "1.1", QStringLiteral("100 "), false},
        // Without a build on either side the short versions decide.
        {"1.0", std::nullopt, "1.1", QStringLiteral("5"), true},
        {"1.1", QStringLiteral("5"), "1.0", std::nullopt, false},
        {"1.0", QStringLiteral("900"), "1.0.1", QStringLiteral("  "), true},
        {"2.0", std::nullopt, "2.0", std::nullopt, false},
        // Nothing to compare.
        {"1.0", std::nullopt, "  ", std::nullopt, false},
        {" ", QStringLiteral("10"), "2.0", std::nullopt, false},
    };
    for (const auto &c : cases) {
        InstalledApp app;
        app.shortVersion = QString::fromUtf8(c.installedShort);
        app.buildVersion = c.installedBuild;
        EXPECT_EQ(UpdateChecker::isNewerAppcastVersion(QString::fromUtf8(c.releaseShort), c.releaseBuild, app), c.newer)
            << c.installedShort << " (" << c.installedBuild.value_or(QStringLiteral("-")).toStdString() << ") vs "
            << c.releaseShort << " (" << c.releaseBuild.value_or(QStringLiteral("-")).toStdString() << ")";
    }
}

class AppcastStep : public ::testing::Test
{
protected:
    std::optional<AppRecord> check(InstalledApp app)
    {
        return test::settle(harness.checker.appcastStep(std::move(app), context));
    }

    InstalledApp appWithFeed(const QString &version, std::optional<QString> build, const QByteArray &feed,
                             test::Seal seal = test::Seal::developer)
    {
        const QString path = QStringLiteral("/feeds/%1.xml").arg(++m_feeds);
        harness.server.route(path, LoopbackResponse(200, feed));
        InstalledApp app = test::installedApp(QStringLiteral("Cast%1").arg(m_feeds), version, std::move(build), seal);
        app.source = UpdateSource::homebrew;
        app.feedURL = harness.server.url(path);
        return app;
    }

    test::CheckerHarness harness;
    CheckContextPtr context = [this] {
        CheckContext base = harness.emptyContext();
        base.macOS = {15, 0, 0};
        return std::make_shared<const CheckContext>(std::move(base));
    }();

private:
    int m_feeds = 0;
};

TEST_F(AppcastStep, FeedTroubleSettlesOrPassesByKind)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl unreachable(QStringLiteral("https://127.0.0.1:%1/appcast.xml").arg(closed.serverPort()));
    closed.close();

    const struct {
        const char *name;
        std::variant<LoopbackResponse, QUrl> answer;
        bool settles;
    } cases[] = {
        {"503", LoopbackResponse(503), true},
        {"429", LoopbackResponse(429), true},
        {"no network", unreachable, true},
        {"404", LoopbackResponse(404), false},
        {"HTML page", LoopbackResponse(200, "<!doctype html><html><body>Downloads</body></html>"), false},
    };
    int index = 0;
    for (const auto &c : cases) {
        InstalledApp app = test::installedApp(QStringLiteral("Trouble%1").arg(index), QStringLiteral("1.0"));
        app.source = UpdateSource::electronFeed;
        if (const auto *response = std::get_if<LoopbackResponse>(&c.answer)) {
            const QString path = QStringLiteral("/trouble/%1.xml").arg(index);
            harness.server.route(path, *response);
            app.feedURL = harness.server.url(path);
        } else {
            app.feedURL = std::get<QUrl>(c.answer);
        }
        ++index;

        const std::optional<AppRecord> record = check(app);
        if (!c.settles) {
            EXPECT_FALSE(record.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(record.has_value()) << c.name;
        AppRecord expected;
        expected.app = app;
        expected.app.source = UpdateSource::sparkle;
        expected.checkFailed = true;
        EXPECT_EQ(test::jsonOf(*record), test::jsonOf(expected)) << c.name;
    }
}

TEST_F(AppcastStep, NewerReleaseIsFinishedAndTheBlockedOneKeptBesideIt)
{
    const QString needs16 = QStringLiteral("<sparkle:minimumSystemVersion>16.0</sparkle:minimumSystemVersion>");
    const QByteArray feed = appcast({{QStringLiteral("2.2"), QStringLiteral("220"), needs16},
                                     {QStringLiteral("2.1"), QStringLiteral("210")},
                                     {QStringLiteral("2.0"), QStringLiteral("200")}});
    const struct {
        const char *installed;
        const char *build;
        std::optional<QString> update;
        bool blocked;
    } cases[] = {
        {"2.0", "200", QStringLiteral("2.1"), true},
        {"2.1", "210", std::nullopt, true},
        {"2.2", "220", std::nullopt, false},
        // Equal builds: nothing newer, though the short versions differ.
        {"1.9", "210", std::nullopt, true},
    };
    for (const auto &c : cases) {
        const InstalledApp app = appWithFeed(QString::fromUtf8(c.installed), QString::fromUtf8(c.build), feed);
        const std::optional<AppRecord> record = check(app);
        ASSERT_TRUE(record.has_value()) << c.installed;
        EXPECT_EQ(record->app.source, UpdateSource::sparkle) << c.installed;
        EXPECT_EQ(record->checkFailed, std::nullopt) << c.installed;
        EXPECT_EQ(record->update ? std::optional(record->update->shortVersion) : std::nullopt, c.update) << c.installed;
        if (record->update) {
            EXPECT_EQ(record->update->via, UpdateSource::sparkle);
            EXPECT_EQ(record->update->downloadSize, 2048);
            EXPECT_EQ(record->unsignedDownload, std::nullopt);
        }
        ASSERT_EQ(record->blocked.has_value(), c.blocked) << c.installed;
        if (c.blocked) {
            EXPECT_EQ(record->blocked->shortVersion, QStringLiteral("2.2"));
            EXPECT_EQ(record->blocked->buildVersion, QStringLiteral("220"));
            EXPECT_EQ(record->blocked->reason, BlockedUpdate::Reason(BlockedUpdate::MacOS{QStringLiteral("16.0")}));
        }
    }
}

TEST_F(AppcastStep, UnsignedCopyGetsAManualUpdateAndKeepsTheBlockedRelease)
{
    const QByteArray feed =
        appcast({{QStringLiteral("3.0"), QStringLiteral("300"),
                  QStringLiteral("<sparkle:minimumSystemVersion>99.0</sparkle:minimumSystemVersion>")},
                 {QStringLiteral("2.5"), QStringLiteral("250")}});
    const InstalledApp app = appWithFeed(QStringLiteral("2.0"), QStringLiteral("200"), feed, test::Seal::none);
    const std::optional<AppRecord> record = check(app);
    ASSERT_TRUE(record && record->update);
    EXPECT_EQ(record->update->shortVersion, QStringLiteral("2.5"));
    EXPECT_EQ(record->update->manualReason, ManualReason::noDeveloperSignature);
    EXPECT_EQ(record->update->releaseNotesURL, QUrl(QStringLiteral("https://downloads.example/App-2.5.zip")));
    EXPECT_EQ(record->unsignedDownload, true);
    ASSERT_TRUE(record->blocked);
    EXPECT_EQ(record->blocked->shortVersion, QStringLiteral("3.0"));
}

TEST_F(AppcastStep, NothingToOfferIsAnUpToDateRecord)
{
    harness.facts.setMachine(QStringLiteral("x86_64"));
    const QByteArray armOnlyNewest =
        appcast({{QStringLiteral("3.0"), QStringLiteral("300"),
                  QStringLiteral("<sparkle:hardwareRequirements>arm64</sparkle:hardwareRequirements>")},
                 {QStringLiteral("2.9"), QStringLiteral("290")}});
    const QByteArray informationalOnly =
        appcast({{QStringLiteral("4.0"), QStringLiteral("400"), QStringLiteral("<sparkle:informationalUpdate/>")}});
    const QByteArray otherChannelOnly = appcast(
        {{QStringLiteral("4.0"), QStringLiteral("400"), QStringLiteral("<sparkle:channel>beta</sparkle:channel>")}});

    for (const QByteArray &feed : {armOnlyNewest, informationalOnly, otherChannelOnly}) {
        const InstalledApp app = appWithFeed(QStringLiteral("3.0"), QStringLiteral("300"), feed);
        const std::optional<AppRecord> record = check(app);
        ASSERT_TRUE(record.has_value());
        AppRecord expected;
        expected.app = app;
        expected.app.source = UpdateSource::sparkle;
        EXPECT_EQ(test::jsonOf(*record), test::jsonOf(expected));
    }
}

} // namespace
} // namespace quillmoss
