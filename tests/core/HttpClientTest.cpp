#include "core/NetworkHttpClient.h"
#include "support/LoopbackHttpsServer.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include "support/Await.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using quillmoss::CancelSource;
using quillmoss::HttpError;
using quillmoss::HttpHeaders;
using quillmoss::HttpMethod;
using quillmoss::HttpRequest;
using quillmoss::HttpResponse;
using quillmoss::NetworkHttpClient;
using quillmoss::Result;
using quillmoss::UrlError;
using quillmoss::test::LoopbackHttpsServer;
using quillmoss::test::LoopbackRequest;
using quillmoss::test::LoopbackResponse;
using quillmoss::test::settle;
using namespace std::chrono_literals;

namespace {

LoopbackResponse delayed(QByteArray body, std::chrono::milliseconds headerDelay)
{
    LoopbackResponse response(200, std::move(body));
    response.headerDelay = headerDelay;
    return response;
}

// The real client against a loopback server it trusts through the test authority.
class HttpClient : public testing::Test
{
protected:
    HttpRequest get(const QString &path) const
    {
        HttpRequest request;
        request.url = server.url(path);
        request.idleTimeout = 5s;
        request.totalTimeout = 10s;
        return request;
    }
    Result<HttpResponse, HttpError> fetch(HttpRequest request) { return settle(client.fetch(std::move(request))); }

    LoopbackHttpsServer server;
    NetworkHttpClient client{{LoopbackHttpsServer::authority()}};
};

} // namespace

TEST_F(HttpClient, TrustsLoopbackServerOnlyWithTestAuthority)
{
    server.route(QStringLiteral("/hello"), LoopbackResponse(200, "hi"));

    NetworkHttpClient systemTrustOnly;
    const auto refused = settle(systemTrustOnly.fetch(get(QStringLiteral("/hello"))));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, HttpError::Kind::Transport);
    EXPECT_FALSE(refused.error().message.isEmpty());

    const auto trusted = fetch(get(QStringLiteral("/hello")));
    ASSERT_TRUE(trusted) << trusted.error().message.toStdString();
    EXPECT_EQ(trusted->status, 200);
    EXPECT_EQ(trusted->body, "hi");
    EXPECT_EQ(trusted->finalUrl, server.url(QStringLiteral("/hello")));
}

TEST_F(HttpClient, SendsEachRequestsOwnHeadersAndBody)
{
    server.route(QStringLiteral("/echo"), LoopbackResponse());
    struct Case {
        const char *name;
        HttpMethod method;
        QString userAgent;
        HttpHeaders headers;
        QByteArray body;
        QByteArray contentType;
        QByteArray expectedAgent; // empty: any agent but ours
    };
    const std::vector<Case> cases = {
        {"default agent", HttpMethod::Get, QStringLiteral("Quillmoss/1.0"), {}, {}, {}, "Quillmoss/1.0"},
        {"json agent",
         HttpMethod::Get,
         QStringLiteral("Quillmoss"),
         {{"Accept", "application/json"}},
         {},
         {},
         "Quillmoss"},
        {"no agent of ours", HttpMethod::Get, QString(), {{"X-Probe", "1"}}, {}, {}, {}},
        {"post",
         HttpMethod::Post,
         QStringLiteral("Quillmoss/1.0"),
         {},
         R"({"q":1})",
         "application/json",
         "Quillmoss/1.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = get(QStringLiteral("/echo?case=1"));
        request.method = c.method;
        request.userAgent = c.userAgent;
        request.headers = c.headers;
        request.body = c.body;
        request.contentType = c.contentType;
        const auto response = fetch(request);
        ASSERT_TRUE(response) << response.error().message.toStdString();

        const LoopbackRequest seen = server.requests().constLast();
        EXPECT_EQ(seen.method, c.method == HttpMethod::Post ? "POST" : "GET");
        EXPECT_EQ(seen.target, "/echo?case=1");
        if (c.expectedAgent.isEmpty()) {
            EXPECT_FALSE(seen.headers.value("User-Agent").startsWith("Quillmoss"));
        } else {
            EXPECT_EQ(seen.headers.value("User-Agent"), c.expectedAgent);
        }
        for (const auto &[name, value] : c.headers.fields()) {
            EXPECT_EQ(seen.headers.value(name), value) << name.toStdString();
        }
        EXPECT_EQ(seen.body, c.body);
        if (!c.contentType.isEmpty()) {
            EXPECT_EQ(seen.headers.value("Content-Type"), c.contentType);
        }
    }
}

TEST_F(HttpClient, IdleAndWholeRequestTimeOutsFire)
{
    struct Case {
        const char *name;
        LoopbackResponse response;
        std::chrono::milliseconds idle;
        std::chrono::milliseconds total;
        bool expectIdle;
        qint64 stallBytes = 0;
    };
    LoopbackResponse stalls(200, QByteArray(10000, 'a'));
    stalls.stallAfter = 1000;
    LoopbackResponse trickles(200, QByteArray(200, 'a'));
    trickles.chunkSize = 1;
    trickles.chunkDelay = 40ms;
    const std::vector<Case> cases = {
        {"silent before headers", delayed("late", 5s), 300ms, 0ms, true},
        {"stalls mid-body", stalls, 300ms, 0ms, true},
        {"trickles past the whole limit", trickles, 300ms, 500ms, false},
        {"trickles under the stall floor", trickles, 300ms, 0ms, true, 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.route(QStringLiteral("/slow"), c.response);
        HttpRequest request = get(QStringLiteral("/slow"));
        request.idleTimeout = c.idle;
        request.totalTimeout = c.total;
        request.stallBytes = c.stallBytes;
        QElapsedTimer clock;
        clock.start();
        const auto response = fetch(request);
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error().kind, HttpError::Kind::TimedOut);
        EXPECT_EQ(response.error().idle, c.expectIdle);
        EXPECT_EQ(response.error().urlError()->code, UrlError::Code::timedOut);
        EXPECT_LT(clock.elapsed(), 2000);
    }
}

TEST_F(HttpClient, CapsBodyWhileItStreams)
{
    struct Case {
        const char *name;
        LoopbackResponse response;
        qint64 cap;
        bool expectTooLarge;
    };
    // Unannounced, the big body takes over six seconds to stream; the cap is reached in a few
    // pieces, so stopping early is plain even on a loaded machine.
    LoopbackResponse stream(200, QByteArray(2 << 20, 'a'));
    stream.chunkSize = 16 << 10;
    stream.chunkDelay = 50ms;
    stream.sendLength = false;
    LoopbackResponse exact(200, QByteArray(64 << 10, 'a'));
    exact.sendLength = false;
    const std::vector<Case> cases = {
        {"announced length", LoopbackResponse(200, QByteArray(4 << 20, 'a')), 64 << 10, true},
        {"unannounced stream", stream, 128 << 10, true},
        {"exactly the cap", exact, 64 << 10, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.route(QStringLiteral("/big"), c.response);
        HttpRequest request = get(QStringLiteral("/big"));
        request.maxBodyBytes = c.cap;
        QElapsedTimer clock;
        clock.start();
        const auto response = fetch(request);
        if (!c.expectTooLarge) {
            ASSERT_TRUE(response) << response.error().message.toStdString();
            EXPECT_EQ(response->body.size(), c.cap);
            continue;
        }
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error().kind, HttpError::Kind::BodyTooLarge);
        EXPECT_LT(clock.elapsed(), 4000) << "the client read on past the cap";
    }
}

TEST_F(HttpClient, BodyOfExactlyTheCapIsKeptAndOneByteMoreIsRefused)
{
    constexpr qint64 cap = 64 << 10;
    const struct Case {
        const char *name;
        qint64 size;
        bool announced;
    } cases[] = {
        {"announced, at the cap", cap, true},
        {"announced, one byte over", cap + 1, true},
        {"unannounced, at the cap", cap, false},
        {"unannounced, one byte over", cap + 1, false},
    };
    const QString destination = quillmoss::test::testRoot() + QStringLiteral("/capped");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool refused = c.size > cap;
        LoopbackResponse response(200, QByteArray(c.size, 'a'));
        response.sendLength = c.announced;
        server.route(QStringLiteral("/capped"), response);
        HttpRequest request = get(QStringLiteral("/capped"));
        request.maxBodyBytes = cap;

        const auto fetched = fetch(request);
        if (refused) {
            ASSERT_FALSE(fetched) << "fetched " << fetched->body.size() << " bytes";
            EXPECT_EQ(fetched.error().kind, HttpError::Kind::BodyTooLarge);
        } else {
            ASSERT_TRUE(fetched) << fetched.error().message.toStdString();
            EXPECT_EQ(fetched->body.size(), cap);
        }

        const auto downloaded = settle(client.download(request, destination));
        if (refused) {
            ASSERT_FALSE(downloaded) << "downloaded " << downloaded->bytesOnDisk << " bytes";
            EXPECT_EQ(downloaded.error().error.kind, HttpError::Kind::BodyTooLarge);
            EXPECT_LE(downloaded.error().bytesOnDisk, cap);
        } else {
            ASSERT_TRUE(downloaded) << downloaded.error().error.message.toStdString();
            EXPECT_EQ(downloaded->bytesOnDisk, cap);
        }
    }
}

TEST_F(HttpClient, RefusesHttpsToHttpRedirect)
{
    LoopbackHttpsServer plain(LoopbackHttpsServer::Scheme::Http);
    plain.route(QStringLiteral("/target"), LoopbackResponse(200, "plain"));
    server.route(QStringLiteral("/start"), LoopbackResponse::redirect(plain.url(QStringLiteral("/target"))));

    const auto refused = fetch(get(QStringLiteral("/start")));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, HttpError::Kind::InsecureRedirect);
    EXPECT_EQ(refused.error().url, plain.url(QStringLiteral("/target")));
    EXPECT_TRUE(plain.requests().isEmpty());

    // Plain http asked for directly is the caller's choice, and goes through.
    HttpRequest direct = get(QString());
    direct.url = plain.url(QStringLiteral("/target"));
    const auto response = fetch(direct);
    ASSERT_TRUE(response) << response.error().message.toStdString();
    EXPECT_EQ(response->body, "plain");
}

TEST_F(HttpClient, RedirectsReachNoLocalAddressTheRequestDidNotName)
{
    // A file the server would hand over if a redirect to it were followed.
    const QString secret = quillmoss::test::testRoot() + QStringLiteral("/secret.txt");
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's secret");
    }
    LoopbackHttpsServer sameHost;
    LoopbackHttpsServer otherLoopback(LoopbackHttpsServer::Scheme::Https, QHostAddress(QStringLiteral("127.0.0.2")));
    LoopbackHttpsServer ipv6(LoopbackHttpsServer::Scheme::Https, QHostAddress::LocalHostIPv6);
    for (LoopbackHttpsServer *target : {&sameHost, &otherLoopback, &ipv6})
        target->route(QStringLiteral("/target"), LoopbackResponse(200, "reached"));
    const QString port = QString::number(sameHost.port());
    const QString otherPort = QString::number(otherLoopback.port());
    const auto at = [&](const QString &authority) { return QUrl(QStringLiteral("https://%1/target").arg(authority)); };

    const struct Case {
        const char *name;
        QUrl target;
        std::optional<HttpError::Kind> refusal;
    } cases[] = {
        {"the same host on another port", sameHost.url(QStringLiteral("/target")), std::nullopt},
        {"a local file", QUrl::fromLocalFile(secret), HttpError::Kind::RefusedRedirect},
        {"another loopback address", otherLoopback.url(QStringLiteral("/target")), HttpError::Kind::RefusedRedirect},
        {"the IPv6 loopback", ipv6.url(QStringLiteral("/target")), HttpError::Kind::RefusedRedirect},
        {"a name for the loopback", at(QStringLiteral("localhost:") + port), HttpError::Kind::RefusedRedirect},
        {"the loopback inside IPv6", at(QStringLiteral("[::ffff:127.0.0.2]:") + otherPort),
         HttpError::Kind::RefusedRedirect},
        {"the loopback as one number", at(QStringLiteral("2130706434:") + otherPort), HttpError::Kind::RefusedRedirect},
        {"link-local", at(QStringLiteral("169.254.10.20")), HttpError::Kind::RefusedRedirect},
        {"link-local IPv6", at(QStringLiteral("[fe80::1]")), HttpError::Kind::RefusedRedirect},
        {"a private network", at(QStringLiteral("10.1.2.3")), HttpError::Kind::RefusedRedirect},
        {"a home network", at(QStringLiteral("192.168.1.1")), HttpError::Kind::RefusedRedirect},
        {"a unique local IPv6", at(QStringLiteral("[fd00::1]")), HttpError::Kind::RefusedRedirect},
        {"the unspecified address", at(QStringLiteral("0.0.0.0:") + port), HttpError::Kind::RefusedRedirect},
        {"plain http on the same host", QUrl(QStringLiteral("http://127.0.0.1:%1/target").arg(port)),
         HttpError::Kind::InsecureRedirect},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.route(QStringLiteral("/start"), LoopbackResponse::redirect(c.target));
        HttpRequest request = get(QStringLiteral("/start"));
        // An address that does not answer must not be what ends the request.
        request.idleTimeout = 1s;
        const qsizetype reachedBefore = otherLoopback.requests().size() + ipv6.requests().size();
        const auto response = fetch(request);
        if (!c.refusal) {
            ASSERT_TRUE(response) << response.error().message.toStdString();
            EXPECT_EQ(response->body, "reached");
            continue;
        }
        ASSERT_FALSE(response) << response->body.toStdString();
        EXPECT_EQ(response.error().kind, *c.refusal) << response.error().message.toStdString();
        EXPECT_FALSE(response.error().message.isEmpty());
        EXPECT_EQ(otherLoopback.requests().size() + ipv6.requests().size(), reachedBefore);
    }
    EXPECT_EQ(sameHost.requests().size(), 1);
}

TEST_F(HttpClient, ARequestNamingALocalAddressMayBeRedirectedOnlyOnThatHost)
{
    // Named as the sample Mac names its feeds: on the loopback, redirected there too.
    LoopbackHttpsServer otherPort;
    otherPort.route(QStringLiteral("/target"), LoopbackResponse(200, "reached"));
    server.route(QStringLiteral("/start"), LoopbackResponse::redirect(otherPort.url(QStringLiteral("/target"))));
    const auto followed = fetch(get(QStringLiteral("/start")));
    ASSERT_TRUE(followed) << followed.error().message.toStdString();
    EXPECT_EQ(followed->body, "reached");

    // Named on the IPv6 loopback, the IPv4 one is another host.
    LoopbackHttpsServer ipv6(LoopbackHttpsServer::Scheme::Https, QHostAddress::LocalHostIPv6);
    ipv6.route(QStringLiteral("/start"), LoopbackResponse::redirect(otherPort.url(QStringLiteral("/target"))));
    HttpRequest request = get(QString());
    request.url = ipv6.url(QStringLiteral("/start"));
    const auto refused = fetch(request);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, HttpError::Kind::RefusedRedirect);
    EXPECT_EQ(refused.error().url, otherPort.url(QStringLiteral("/target")));
    EXPECT_EQ(otherPort.requests().size(), 1);
}

TEST_F(HttpClient, FollowsHttpsRedirectsAndReportsFinalUrl)
{
    // Redirects carry bodies of their own, which are not the answer.
    LoopbackResponse toB = LoopbackResponse::redirect(server.url(QStringLiteral("/b")), 301);
    toB.body = "moved";
    LoopbackResponse toC = LoopbackResponse::redirect(QUrl(QStringLiteral("/c?x=1")), 307);
    toC.body = "moved again";
    server.route(QStringLiteral("/a"), toB);
    server.route(QStringLiteral("/b"), toC);
    server.route(QStringLiteral("/c"), LoopbackResponse(200, "done"));

    const auto response = fetch(get(QStringLiteral("/a")));
    ASSERT_TRUE(response) << response.error().message.toStdString();
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "done");
    EXPECT_EQ(response->finalUrl, server.url(QStringLiteral("/c?x=1")));

    HttpRequest bounded = get(QStringLiteral("/a"));
    bounded.maxRedirects = 1;
    const auto tooMany = fetch(bounded);
    ASSERT_FALSE(tooMany);
    EXPECT_EQ(tooMany.error().kind, HttpError::Kind::Transport);
}

TEST_F(HttpClient, CancelEndsRequestAtOnce)
{
    server.route(QStringLiteral("/slow"), delayed("late", 5s));
    CancelSource source;
    HttpRequest request = get(QStringLiteral("/slow"));
    request.cancel = source.get_token();
    // Cancel once the request has arrived, however long the handshake took.
    QTimer cancelWhenArrived;
    QObject::connect(&cancelWhenArrived, &QTimer::timeout, [&] {
        if (!server.requests().isEmpty())
            source.request_stop();
    });
    cancelWhenArrived.start(20ms);
    QElapsedTimer clock;
    clock.start();
    const auto cancelled = fetch(request);
    cancelWhenArrived.stop();
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().kind, HttpError::Kind::Cancelled);
    EXPECT_LT(clock.elapsed(), 4000) << "the answer waited for the server";

    // A token that has already fired sends nothing at all.
    const auto early = fetch(request);
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error().kind, HttpError::Kind::Cancelled);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(HttpClient, StoresAndSendsNoCookies)
{
    LoopbackResponse login(200, "welcome");
    login.headers.set("Set-Cookie", "session=abc; Path=/");
    server.route(QStringLiteral("/login"), login);
    LoopbackResponse bounce = LoopbackResponse::redirect(server.url(QStringLiteral("/home")));
    bounce.headers.add("Set-Cookie", "bounce=1; Path=/");
    server.route(QStringLiteral("/bounce"), bounce);
    server.route(QStringLiteral("/home"), LoopbackResponse(200, "home"));

    const auto first = fetch(get(QStringLiteral("/login")));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->headers.value("Set-Cookie").startsWith("session=abc"));
    ASSERT_TRUE(fetch(get(QStringLiteral("/bounce"))));
    ASSERT_TRUE(fetch(get(QStringLiteral("/home"))));

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 4);
    for (const LoopbackRequest &request : seen) {
        EXPECT_FALSE(request.headers.contains("Cookie")) << request.target.toStdString();
    }
}

TEST_F(HttpClient, ErrorStatusesAreResponses)
{
    const std::vector<std::pair<int, QByteArray>> cases = {{404, "missing"}, {410, "gone"},   {401, "who are you"},
                                                           {403, "no"},      {500, "broken"}, {503, "later"}};
    for (const auto &[status, body] : cases) {
        SCOPED_TRACE(status);
        server.route(QStringLiteral("/status"), LoopbackResponse(status, body));
        const auto response = fetch(get(QStringLiteral("/status")));
        ASSERT_TRUE(response) << response.error().message.toStdString();
        EXPECT_EQ(response->status, status);
        EXPECT_EQ(response->body, body);
    }
}

TEST_F(HttpClient, ABodyThatFailsToDecompressIsATransportFailure)
{
    // Qt reports such an end with the 200 it received and an error code in the range it also
    // uses for statuses; the error must not be mistaken for the status.
    LoopbackResponse broken(200, QByteArray("this is no gzip stream at all, only text"));
    broken.headers.add("Content-Encoding", "gzip");
    server.route(QStringLiteral("/broken"), broken);

    const auto response = fetch(get(QStringLiteral("/broken")));
    ASSERT_FALSE(response) << "status " << response->status << ": " << response->body.toStdString();
    EXPECT_EQ(response.error().kind, HttpError::Kind::Transport);
    EXPECT_FALSE(response.error().message.isEmpty());
}

TEST_F(HttpClient, HeadAnswersHeadersWithoutBody)
{
    server.route(QStringLiteral("/file"), LoopbackResponse(200, QByteArray(1000, 'a')));
    HttpRequest request = get(QStringLiteral("/file"));
    request.method = HttpMethod::Head;
    // The announced length is not a body, so a small cap does not refuse it.
    request.maxBodyBytes = 10;
    const auto response = fetch(request);
    ASSERT_TRUE(response) << response.error().message.toStdString();
    EXPECT_EQ(response->status, 200);
    EXPECT_TRUE(response->body.isEmpty());
    EXPECT_EQ(response->headers.value("Content-Length"), "1000");
    EXPECT_EQ(server.requests().constLast().method, "HEAD");
}

TEST_F(HttpClient, RefusesOtherSchemesBeforeSending)
{
    const QString port = QString::number(server.port());
    const QStringList urls = {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1:%1/x").arg(port),
                              QStringLiteral("data:text/plain,hi"), QStringLiteral("127.0.0.1:%1/x").arg(port),
                              QString()};
    for (const QString &url : urls) {
        SCOPED_TRACE(url.toStdString());
        HttpRequest request = get(QString());
        request.url = QUrl(url);
        const auto response = fetch(request);
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error().kind, HttpError::Kind::UnsupportedScheme);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpClient, TransportFailuresCarryTheirTextAndLoadingCode)
{
    quint16 closedPort = 0;
    {
        LoopbackHttpsServer gone;
        closedPort = gone.port();
    }
    LoopbackResponse cut(200, QByteArray(100000, 'a'));
    cut.dropAfter = 5000;
    server.route(QStringLiteral("/cut"), cut);

    HttpRequest refused = get(QString());
    refused.url = QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(closedPort));
    HttpRequest unknownHost = get(QString());
    // A reserved name that never resolves.
    unknownHost.url = QUrl(QStringLiteral("https://no-such-host.invalid/"));
    const struct {
        HttpRequest request;
        UrlError::Code code;
    } cases[] = {
        {refused, UrlError::Code::cannotConnectToHost},
        {get(QStringLiteral("/cut")), UrlError::Code::networkConnectionLost},
        {unknownHost, UrlError::Code::cannotFindHost},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.request.url.toString().toStdString());
        const auto response = fetch(c.request);
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error().kind, HttpError::Kind::Transport);
        EXPECT_FALSE(response.error().message.isEmpty());
        const std::optional<UrlError> loading = response.error().urlError();
        ASSERT_TRUE(loading);
        EXPECT_EQ(loading->code, c.code);
        EXPECT_EQ(loading->message, response.error().message);
    }
    // Failures of our own making are no loading failures.
    EXPECT_FALSE(HttpError::bodyTooLarge(10).urlError());
    EXPECT_FALSE(HttpError::cancelled().urlError());
}

TEST_F(HttpClient, RunsManyRequestsAtOnce)
{
    server.route(QStringLiteral("/wait"), delayed("ok", 1s));
    QElapsedTimer clock;
    clock.start();
    std::vector<QCoro::Task<Result<HttpResponse, HttpError>>> tasks;
    for (int i = 0; i < 6; ++i)
        tasks.push_back(client.fetch(get(QStringLiteral("/wait?n=%1").arg(i))));
    for (auto &task : tasks) {
        const auto response = settle(std::move(task));
        ASSERT_TRUE(response) << response.error().message.toStdString();
        EXPECT_EQ(response->body, "ok");
    }
    // One after another they would take 6 s.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(server.requests().size(), 6);
}
