#include "core/Async.h"
#include "support/FakeHttpClient.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include "support/Await.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>

using namespace quillmoss;
using quillmoss::test::settle;
using namespace std::chrono_literals;

namespace {} // namespace

TEST(FakeHttpClient, RecordsRequestsAndHighestInFlight)
{
    test::FakeHttpClient fake;
    fake.routePrefix(QStringLiteral("https://feeds.test/"), test::FakeHttpResponse(200, "feed", 30ms));
    fake.route(HttpMethod::Post, QUrl(QStringLiteral("https://api.test/q")), test::FakeHttpResponse(201, "posted"));
    fake.route(QUrl(QStringLiteral("https://api.test/q")), test::FakeHttpResponse(405));
    fake.route(QUrl(QStringLiteral("https://api.test/down")),
               test::FakeHttpResponse::failure(HttpError::timedOut(true)));

    std::vector<int> items(7);
    std::iota(items.begin(), items.end(), 0);
    const auto bodies = QCoro::waitFor(boundedMap(items, 3, [&fake](int item) -> QCoro::Task<QByteArray> {
        HttpRequest request;
        request.url = QUrl(QStringLiteral("https://feeds.test/%1.xml").arg(item));
        const auto response = co_await fake.fetch(request);
        co_return response ? response->body : QByteArray();
    }));
    EXPECT_EQ(bodies, std::vector<QByteArray>(7, "feed"));
    EXPECT_EQ(fake.highestInFlight(), 3);
    EXPECT_EQ(fake.inFlight(), 0);

    HttpRequest post;
    post.method = HttpMethod::Post;
    post.url = QUrl(QStringLiteral("https://api.test/q"));
    post.userAgent = QStringLiteral("Quillmoss");
    post.headers.set("Accept", "application/json");
    post.body = "{}";
    post.contentType = "application/json";
    post.idleTimeout = 7s;
    post.totalTimeout = 30s;
    const auto posted = settle(fake.fetch(post));
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 201);
    HttpRequest plainGet = post;
    plainGet.method = HttpMethod::Get;
    EXPECT_EQ(settle(fake.fetch(plainGet))->status, 405);

    HttpRequest down;
    down.url = QUrl(QStringLiteral("https://api.test/down"));
    const auto timedOut = settle(fake.fetch(down));
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(timedOut.error().kind, HttpError::Kind::TimedOut);
    down.url = QUrl(QStringLiteral("https://elsewhere.test/"));
    const auto unrouted = settle(fake.fetch(down));
    ASSERT_FALSE(unrouted);
    EXPECT_EQ(unrouted.error().kind, HttpError::Kind::Transport);

    ASSERT_EQ(fake.requests().size(), 11);
    const HttpRequest &seen = fake.requests()[7];
    EXPECT_EQ(seen.method, HttpMethod::Post);
    EXPECT_EQ(seen.userAgent, QStringLiteral("Quillmoss"));
    EXPECT_EQ(seen.headers.value("Accept"), "application/json");
    EXPECT_EQ(seen.body, "{}");
    EXPECT_EQ(seen.contentType, "application/json");
    EXPECT_EQ(seen.idleTimeout, 7s);
    EXPECT_EQ(seen.totalTimeout, 30s);
}

TEST(FakeHttpClient, DelayEndsOnCancelAndDownloadWritesBody)
{
    test::FakeHttpClient fake;
    const QUrl url(QStringLiteral("https://downloads.test/app.zip"));
    fake.route(url, test::FakeHttpResponse(200, "zip bytes", 5s));
    HttpRequest request;
    request.url = url;
    CancelSource source;
    request.cancel = source.get_token();
    QTimer::singleShot(20ms, [&source] { source.request_stop(); });
    const auto cancelled = settle(fake.fetch(request));
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().kind, HttpError::Kind::Cancelled);
    EXPECT_EQ(fake.inFlight(), 0);

    fake.route(url, test::FakeHttpResponse(200, "zip bytes"));
    request.cancel = {};
    const QString path = test::testRoot() + QStringLiteral("/app.zip");
    const auto downloaded = settle(fake.download(request, path));
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(downloaded->bytesOnDisk, 9);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "zip bytes");
}
