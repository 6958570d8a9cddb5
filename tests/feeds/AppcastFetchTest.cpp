#include "core/NetworkHttpClient.h"
#include "feeds/AppcastFetcher.h"
#include "feeds/AppcastTestFeeds.h"
#include "feeds/FeedSession.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/FakeHttpClient.h"
#include "support/LoopbackHttpsServer.h"
#include "support/ParseLimits.h"
#include "support/Printers.h"

#include <QTcpServer>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <optional>
#include <stop_token>

using namespace quillmoss;
using namespace quillmoss::test;
using FetchError = AppcastFetcher::FetchError;

namespace {

const MacOSVersion sonoma{14, 5, 0};

QByteArray sampleFeed()
{
    return appcastWith(
        {QStringLiteral("<sparkle:version>2.0</sparkle:version><enclosure url=\"App-2.0.zip\" length=\"5\"/>"),
         QStringLiteral("<sparkle:version>3.0</sparkle:version><sparkle:channel>beta</sparkle:channel>"
                        "<enclosure url=\"App-3.0.zip\"/>")});
}

class AppcastFetch : public ::testing::Test
{
protected:
    Result<AppcastFetcher::Selection, FetchError> fetch(const QUrl &url, std::optional<QString> channel = std::nullopt,
                                                        CancelToken cancel = {})
    {
        return settle(AppcastFetcher::fetch(session, url, sonoma, std::move(channel), std::nullopt, cancel));
    }

    LoopbackHttpsServer server;
    NetworkHttpClient client{{LoopbackHttpsServer::authority()}};
    SystemFacts facts;
    FeedSession session{client, facts};
};

TEST_F(AppcastFetch, SelectsFromTheServedFeed)
{
    server.route(QStringLiteral("/appcast.xml"), LoopbackResponse(200, sampleFeed()));
    const auto answer = fetch(server.url(QStringLiteral("/appcast.xml")));
    ASSERT_TRUE(answer.isOk());
    ASSERT_TRUE(answer->update);
    EXPECT_EQ(answer->update->shortVersion, QStringLiteral("2.0"));
    EXPECT_EQ(answer->update->downloadURL, server.url(QStringLiteral("/App-2.0.zip")));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].headers.value("User-Agent"), "Quillmoss/1.0");
}

TEST_F(AppcastFetch, MapsStatusesToErrors)
{
    const struct {
        int status;
        QByteArray body;
        std::optional<FetchError> error; // nullopt: a selection
    } cases[] = {
        {404, "missing", FetchError::badResponse},
        {403, "forbidden", FetchError::badResponse},
        {429, {}, FetchError::serverTrouble},
        {500, {}, FetchError::serverTrouble},
        {503, {}, FetchError::serverTrouble},
        {599, {}, FetchError::serverTrouble},
        {600, {}, FetchError::badResponse},
        {200, "<!doctype html><html><body>Welcome</body></html>", FetchError::notAnAppcast},
        {203, sampleFeed(), std::nullopt},
    };
    for (const auto &c : cases) {
        const QString path = QStringLiteral("/feed-%1.xml").arg(c.status);
        server.route(path, LoopbackResponse(c.status, c.body));
        const auto answer = fetch(server.url(path));
        if (c.error) {
            ASSERT_FALSE(answer.isOk()) << c.status;
            EXPECT_EQ(answer.error(), *c.error) << c.status << " gave " << rawValue(answer.error()).toStdString();
        } else {
            EXPECT_TRUE(answer.isOk()) << c.status;
        }
    }
}

TEST_F(AppcastFetch, FeedWithNothingForTheChannelIsAnEmptySelection)
{
    server.route(QStringLiteral("/beta.xml"),
                 LoopbackResponse(200, appcastWith({QStringLiteral(
                                           "<sparkle:channel>beta</sparkle:channel><sparkle:version>3</sparkle:version>"
                                           "<enclosure url=\"a.zip\"/>")})));
    const auto answer = fetch(server.url(QStringLiteral("/beta.xml")));
    ASSERT_TRUE(answer.isOk());
    EXPECT_FALSE(answer->update || answer->blocked);
}

TEST_F(AppcastFetch, AcceptsPlainHttpFeedsButNoOtherScheme)
{
    LoopbackHttpsServer plain(LoopbackHttpsServer::Scheme::Http);
    plain.route(QStringLiteral("/appcast.xml"), LoopbackResponse(200, sampleFeed()));
    const auto answer = fetch(plain.url(QStringLiteral("/appcast.xml")));
    ASSERT_TRUE(answer.isOk());
    EXPECT_EQ(answer->update->downloadURL->scheme(), QStringLiteral("http"));

    FakeHttpClient fake;
    fake.routePrefix(QString(), FakeHttpResponse(200, sampleFeed()));
    const FeedSession fakeSession(fake, facts);
    for (const char *address : {"file:///tmp/appcast.xml", "ftp://example.com/appcast.xml", "data:text/xml,<rss/>"}) {
        const auto refused = settle(
            AppcastFetcher::fetch(fakeSession, QUrl(QString::fromLatin1(address)), sonoma, std::nullopt, std::nullopt));
        ASSERT_FALSE(refused.isOk()) << address;
        EXPECT_EQ(refused.error(), FetchError::badResponse) << address;
    }
    EXPECT_TRUE(fake.requests().isEmpty());
}

TEST_F(AppcastFetch, RefusesFeedsPastTheCapWhileStreaming)
{
    LoopbackResponse huge(200, QByteArray(AppcastFetcher::maxFeedBytes + 1, ' '));
    huge.sendLength = false;
    // Plain http: the cap is the point here, not the encryption of 16 MiB.
    LoopbackHttpsServer plain(LoopbackHttpsServer::Scheme::Http);
    plain.route(QStringLiteral("/huge.xml"), huge);
    const auto answer = fetch(plain.url(QStringLiteral("/huge.xml")));
    ASSERT_FALSE(answer.isOk());
    EXPECT_EQ(answer.error(), FetchError::badResponse);
}

TEST_F(AppcastFetch, TransportFailureIsOfflineAndCancellationIsNot)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const auto offline = fetch(QUrl(QStringLiteral("https://127.0.0.1:%1/appcast.xml").arg(port)));
    ASSERT_FALSE(offline.isOk());
    EXPECT_EQ(offline.error(), FetchError::offline);

    std::stop_source stop;
    stop.request_stop();
    server.route(QStringLiteral("/appcast.xml"), LoopbackResponse(200, sampleFeed()));
    const auto cancelled = fetch(server.url(QStringLiteral("/appcast.xml")), std::nullopt, stop.get_token());
    ASSERT_FALSE(cancelled.isOk());
    EXPECT_EQ(cancelled.error(), FetchError::cancelled);
}

TEST_F(AppcastFetch, CancellingWhileAFeedIsReadEndsTheFetchAtOnce)
{
    // Plain http: the reading is the point here, not the encryption of 16 MiB.
    LoopbackHttpsServer plain(LoopbackHttpsServer::Scheme::Http);
    plain.route(QStringLiteral("/slow.xml"), LoopbackResponse(200, slowAppcast()));
    std::stop_source stop;
    auto fetching = AppcastFetcher::fetch(session, plain.url(QStringLiteral("/slow.xml")), sonoma, std::nullopt,
                                          std::nullopt, stop.get_token());
    ASSERT_TRUE(test::eventually([&] { return !plain.requests().isEmpty(); })) << "feed requests";
    // The body has arrived once its reading takes a thread of the pool: this one stays free.
    ASSERT_TRUE(test::eventually([] { return QThreadPool::globalInstance()->activeThreadCount() > 0; }))
        << "the feed's reading";

    std::optional<Result<AppcastFetcher::Selection, FetchError>> answer;
    const auto took = processWorkTime([&] {
        stop.request_stop();
        answer.emplace(settle(std::move(fetching)));
    });
    ASSERT_FALSE(answer->isOk());
    EXPECT_EQ(answer->error(), FetchError::cancelled);
    // Reading the feed on to its end would cost about twice this.
    EXPECT_LT(took, limitSlack);
}

TEST_F(AppcastFetch, AsksTheProcessorKindOnce)
{
    FakeHttpClient fake;
    fake.routePrefix(
        QString(),
        FakeHttpResponse(
            200,
            appcastWith({QStringLiteral(
                "<sparkle:version>5</sparkle:version><sparkle:hardwareRequirements>arm64</sparkle:hardwareRequirements>"
                "<enclosure url=\"a.zip\"/>")})));
    SystemFacts machine;
    machine.setMachine(QStringLiteral("x86_64"));
    const FeedSession intelSession(fake, machine);
    const QUrl url(QStringLiteral("https://example.com/appcast.xml"));
    const auto first = settle(AppcastFetcher::fetch(intelSession, url, sonoma, std::nullopt, std::nullopt));
    ASSERT_TRUE(first.isOk());
    EXPECT_FALSE(first->update);
    EXPECT_TRUE(first->blocked);

    machine.setMachine(QStringLiteral("arm64"));
    const auto second = settle(AppcastFetcher::fetch(intelSession, url, sonoma, std::nullopt, std::nullopt));
    ASSERT_TRUE(second.isOk());
    EXPECT_FALSE(second->update);
    EXPECT_EQ(fake.requests().size(), 2);
    EXPECT_EQ(fake.requests()[0].idleTimeout, std::chrono::seconds(20));
    EXPECT_EQ(fake.requests()[0].maxBodyBytes, AppcastFetcher::maxFeedBytes);
}

} // namespace
