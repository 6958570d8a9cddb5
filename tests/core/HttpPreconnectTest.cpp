/*
 * Runs a real client against two loopback servers, one HTTPS and one plain HTTP, to pin down what
 * opening a connection ahead of a request does. The servers count connections and keep the
 * requests they got, so a connection that was merely opened can be told from one that carried a
 * request, and a reused one from a second one. Hints that lead nowhere are then given to the same
 * kind of client, after which ordinary requests must fail or succeed on their own account.
 */
#include "core/NetworkHttpClient.h"
#include "core/UrlError.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/LoopbackHttpsServer.h"
#include "support/Printers.h"

#include <QUrl>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <optional>

namespace quillmoss {
namespace {

using namespace std::chrono_literals;

HttpRequest get(const QUrl &url)
{
    HttpRequest request;
    request.url = url;
    request.idleTimeout = 5s;
    request.totalTimeout = 10s;
    return request;
}

class HttpPreconnect : public testing::Test
{
protected:
    Result<HttpResponse, HttpError> fetch(const QUrl &url) { return test::settle(client.fetch(get(url))); }

    // Both servers are declared before the client, so the client is destroyed first, while they
    // still exist.
    test::LoopbackHttpsServer server;
    test::LoopbackHttpsServer plain{test::LoopbackHttpsServer::Scheme::Http};
    NetworkHttpClient client{{test::LoopbackHttpsServer::authority()}};
};

TEST_F(HttpPreconnect, RequestTakesTheConnectionOpenedAheadOfIt)
{
    for (test::LoopbackHttpsServer *at : {&server, &plain}) {
        SCOPED_TRACE(at->url(QString()).toString().toStdString());
        at->route(QStringLiteral("/feed"), test::LoopbackResponse(200, "feed"));

        client.preconnect(at->url(QStringLiteral("/feed")));
        // The wait has to come before the fetch: if the request went out while the connection was
        // still being opened, the final count of 1 would not show that a ready connection was
        // taken over.
        ASSERT_TRUE(test::countReaches([&] { return at->connections(); }, 1)) << "connection opened ahead";
        EXPECT_TRUE(at->requests().isEmpty());

        const auto answer = fetch(at->url(QStringLiteral("/feed")));
        ASSERT_TRUE(answer) << answer.error().message.toStdString();
        EXPECT_EQ(answer->body, "feed");
        EXPECT_EQ(at->requests().size(), 1);
        EXPECT_EQ(at->connections(), 1) << "the request opened a connection of its own";
    }
}

TEST_F(HttpPreconnect, FailedOrIgnoredPreconnectLeavesRequestsAsTheyWere)
{
    // The server lives only in the inner block, which leaves the number of a port that was just in
    // use and should now refuse connections.
    quint16 closedPort = 0;
    {
        test::LoopbackHttpsServer gone;
        closedPort = gone.port();
    }
    const QUrl refused(QStringLiteral("https://127.0.0.1:%1/feed").arg(closedPort));
    const QUrl hints[] = {
        refused,
        QUrl(QStringLiteral("http://127.0.0.1:%1/feed").arg(closedPort)),
        // A reserved name that never resolves.
        QUrl(QStringLiteral("https://no-such-host.invalid/feed")),
        QUrl(QStringLiteral("ftp://127.0.0.1/feed")),
        QUrl(QStringLiteral("https:///feed")),
        QUrl(),
    };
    for (const QUrl &hint : hints)
        client.preconnect(hint);

    // A request goes out behind the preconnect to its host: it fails as it would have alone.
    const auto failed = fetch(refused);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, HttpError::Kind::Transport);
    const std::optional<UrlError> loading = failed.error().urlError();
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->code, UrlError::Code::cannotConnectToHost);

    server.route(QStringLiteral("/feed"), test::LoopbackResponse(200, "feed"));
    const auto answer = fetch(server.url(QStringLiteral("/feed")));
    ASSERT_TRUE(answer) << answer.error().message.toStdString();
    EXPECT_EQ(answer->body, "feed");
}

} // namespace
} // namespace quillmoss
