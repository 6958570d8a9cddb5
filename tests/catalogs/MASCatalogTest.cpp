#include "catalogs/MASCatalog.h"

#include "MASCatalogPrinters.h"
#include "core/NetworkHttpClient.h"
#include "feeds/FeedSession.h"
#include "platform/SystemFacts.h"
#include "support/Await.h"
#include "support/LoopbackHttpsServer.h"
#include "support/Printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QUrlQuery>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QByteArray answer(const QJsonArray &results)
{
    return QJsonDocument(QJsonObject{{u"resultCount"_s, results.size()}, {u"results"_s, results}})
        .toJson(QJsonDocument::Compact);
}

QJsonObject macListing(const QString &bundleID, const QString &version)
{
    return {{u"bundleId"_s, bundleID}, {u"version"_s, version}, {u"kind"_s, u"mac-software"_s}};
}

QJsonObject iPadListing(const QString &bundleID, const QString &version, bool runsOnMac)
{
    const QJsonArray devices =
        runsOnMac ? QJsonArray{u"iPad8-8"_s, u"MacDesktop-MacDesktop"_s} : QJsonArray{u"iPad8-8"_s};
    return {{u"bundleId"_s, bundleID},
            {u"version"_s, version},
            {u"kind"_s, u"software"_s},
            {u"supportedDevices"_s, devices}};
}

MASCatalog::Entry entryOf(const QJsonObject &result)
{
    const MASCatalog::Outcome outcome =
        MASCatalog::readLookup(answer({result}), result.value(u"bundleId"_s).toString());
    return std::get<MASCatalog::Entry>(outcome);
}

QString entityOf(const test::LoopbackRequest &request)
{
    return QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(u"entity"_s);
}

// Passes every request to a real client and keeps count of those under way.
class CountingClient final : public HttpClient
{
public:
    explicit CountingClient(HttpClient &inner)
        : m_inner(inner)
    {}

    QCoro::Task<Result<HttpResponse, HttpError>> fetch(HttpRequest request) override
    {
        m_highest = std::max(m_highest, ++m_inFlight);
        auto answer = co_await m_inner.fetch(std::move(request));
        --m_inFlight;
        co_return answer;
    }

    QCoro::Task<Result<HttpDownloadResult, HttpDownloadError>>
    download(HttpRequest request, QString destinationPath, HttpProgress progress, DownloadStart start) override
    {
        return m_inner.download(std::move(request), std::move(destinationPath), std::move(progress), start);
    }

    int highest() const { return m_highest; }

private:
    HttpClient &m_inner;
    int m_inFlight = 0;
    int m_highest = 0;
};

class MASCatalogTest : public ::testing::Test
{
protected:
    MASCatalog::Settings settings(std::optional<QString> region = u"DE"_s) const
    {
        return {m_server.url(u"/lookup"_s), m_server.url(u"/"_s).adjusted(QUrl::RemovePath), std::move(region)};
    }

    test::LoopbackHttpsServer m_server;
    NetworkHttpClient m_client{{test::LoopbackHttpsServer::authority()}};
    SystemFacts m_facts;
    FeedSession m_session{m_client, m_facts};
};

TEST_F(MASCatalogTest, CountryComesFromTheRegionElseUS)
{
    const struct {
        std::optional<QString> region;
        QByteArray lookupQuery;
        QString pagePath;
    } cases[] = {
        {std::nullopt, "bundleId=com.example.App&country=US&entity=macSoftware", u"/us/app/id497799835"_s},
        {u"DE"_s, "bundleId=com.example.App&country=DE&entity=macSoftware", u"/de/app/id497799835"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.region.value_or(u"no region"_s).toStdString());
        test::LoopbackHttpsServer server;
        server.route(u"/lookup"_s, test::LoopbackResponse(200, answer({macListing(u"com.example.App"_s, u"2.0"_s)})));
        server.route(c.pagePath, test::LoopbackResponse(200, "<p>Version 2.0.1</span> <time datetime=\"2024-05-01\">"));
        const MASCatalog::Settings settings{server.url(u"/lookup"_s), server.url(u"/"_s).adjusted(QUrl::RemovePath),
                                            c.region};

        EXPECT_TRUE(std::holds_alternative<MASCatalog::Entry>(
            test::settle(MASCatalog::entry(u"com.example.App"_s, m_session, settings))));
        EXPECT_EQ(test::settle(MASCatalog::pageVersion(497799835, m_session, settings)), u"2.0.1"_s);

        const QList<test::LoopbackRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[0].target, "/lookup?" + c.lookupQuery);
        EXPECT_EQ(requests[1].path, c.pagePath);
        EXPECT_EQ(requests[1].query, "platform=mac");
        for (const test::LoopbackRequest &request : requests) {
            EXPECT_EQ(request.method, "GET");
            EXPECT_FALSE(request.headers.value("User-Agent").contains("Quillmoss"))
                << request.headers.value("User-Agent").toStdString();
        }
    }
}

TEST_F(MASCatalogTest, IdentifierIsEncodedAsOneQueryValue)
{
    m_server.route(u"/lookup"_s, test::LoopbackResponse(200, answer({})));

    EXPECT_EQ(test::settle(MASCatalog::lookup(u"a+b&c=d é"_s, m_session, settings())),
              MASCatalog::Outcome(MASCatalog::NoListing{}));

    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(m_server.requests()[0].target, "/lookup?bundleId=a%2Bb%26c%3Dd%20%C3%A9&country=DE");
}

TEST_F(MASCatalogTest, MacLookupWithoutMacSupportIsFollowedByOneWithoutEntity)
{
    const QString app = u"com.example.App"_s;
    const QJsonObject mac = macListing(app, u"3.0"_s);
    const QJsonObject iPadOnMac = iPadListing(app, u"3.1"_s, true);
    const QJsonObject iPadOnly = iPadListing(app, u"3.2"_s, false);
    const test::LoopbackResponse errorPage(503, "<html>Service Unavailable</html>");
    const struct {
        const char *what;
        test::LoopbackResponse macAnswer;
        test::LoopbackResponse plainAnswer;
        MASCatalog::Outcome expected;
        int requests;
    } cases[] = {
        {"a Mac listing", test::LoopbackResponse(200, answer({mac})), errorPage, entryOf(mac), 1},
        {"an iPad app that runs on Macs", test::LoopbackResponse(200, answer({iPadOnMac})), errorPage,
         entryOf(iPadOnMac), 1},
        {"no Mac listing, then an iPad one", test::LoopbackResponse(200, answer({})),
         test::LoopbackResponse(200, answer({iPadOnMac})), entryOf(iPadOnMac), 2},
        {"Mac lookup failed, then an iPad-only listing", errorPage, test::LoopbackResponse(200, answer({iPadOnly})),
         entryOf(iPadOnly), 2},
        {"no Mac support, then a failure", test::LoopbackResponse(200, answer({iPadOnly})), errorPage,
         MASCatalog::Failed{}, 2},
        {"no Mac support, then no listing", test::LoopbackResponse(200, answer({iPadOnly})),
         test::LoopbackResponse(200, answer({})), MASCatalog::NoListing{}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::LoopbackHttpsServer server;
        server.route(u"/lookup"_s, [&c](const test::LoopbackRequest &request) {
            return entityOf(request) == u"macSoftware"_s ? c.macAnswer : c.plainAnswer;
        });
        const MASCatalog::Settings settings{server.url(u"/lookup"_s), server.url(u"/"_s).adjusted(QUrl::RemovePath),
                                            u"DE"_s};

        EXPECT_EQ(test::settle(MASCatalog::entry(app, m_session, settings)), c.expected);

        const QList<test::LoopbackRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), c.requests);
        EXPECT_EQ(entityOf(requests[0]), u"macSoftware"_s);
        if (c.requests == 2) {
            EXPECT_EQ(requests[1].target, "/lookup?bundleId=com.example.App&country=DE");
        }
    }
}

TEST_F(MASCatalogTest, UnreachableServiceFails)
{
    MASCatalog::Settings unreachable = settings();
    unreachable.lookupURL = QUrl(u"https://127.0.0.1:1/lookup"_s);
    unreachable.pageOrigin = QUrl(u"https://127.0.0.1:1"_s);
    const MASCatalog::Settings unset{QUrl(), QUrl(), std::nullopt};

    for (const MASCatalog::Settings &s : {unreachable, unset}) {
        SCOPED_TRACE(s.lookupURL.toString().toStdString());
        EXPECT_EQ(test::settle(MASCatalog::entry(u"com.example.App"_s, m_session, s)),
                  MASCatalog::Outcome(MASCatalog::Failed{}));
        EXPECT_EQ(test::settle(MASCatalog::lookupAll({u"com.example.App"_s}, m_session, s)),
                  (MASCatalog::Lookups{{}, {u"com.example.App"_s}}));
        EXPECT_EQ(test::settle(MASCatalog::pageVersion(1, m_session, s)), std::nullopt);
    }
}

TEST_F(MASCatalogTest, BatchFilesEntriesAndFailuresWithAtMostEightInFlight)
{
    // Every third app is sold as a Mac app, every third the store does not know, and for the
    // rest the service answers with an error page.
    QStringList apps;
    MASCatalog::Lookups expected;
    for (int i = 0; i < 20; ++i) {
        const QString app = u"com.example.App%1"_s.arg(i);
        apps.append(app);
        if (i % 3 == 0)
            expected.entries.insert(app, entryOf(macListing(app, u"1.%1"_s.arg(i))));
        else if (i % 3 == 2)
            expected.failed.insert(app);
    }
    // Asked in another case than the store writes it: the key stays as asked.
    apps.append(u"COM.example.app0"_s);
    expected.entries.insert(u"COM.example.app0"_s, entryOf(macListing(u"com.example.App0"_s, u"1.0"_s)));

    m_server.route(u"/lookup"_s, [](const test::LoopbackRequest &request) {
        const QString app = QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(u"bundleId"_s);
        const int i = app.mid(app.indexOf(u"pp"_s, 0, Qt::CaseInsensitive) + 2).toInt();
        test::LoopbackResponse response;
        if (i % 3 == 0)
            response =
                test::LoopbackResponse(200, answer({macListing(u"com.example.App%1"_s.arg(i), u"1.%1"_s.arg(i))}));
        else if (i % 3 == 1)
            response = test::LoopbackResponse(200, answer({}));
        else
            response = test::LoopbackResponse(500, "<html>Internal Server Error</html>");
        // Long enough that every lane is busy while the next lookups wait for one.
        response.headerDelay = 40ms;
        return response;
    });
    CountingClient counting(m_client);
    const FeedSession session(counting, m_facts);

    EXPECT_EQ(test::settle(MASCatalog::lookupAll(apps, session, settings())), expected);

    EXPECT_EQ(counting.highest(), 8);
    // Apps without a Mac listing were asked twice.
    EXPECT_EQ(m_server.requests().size(), expected.entries.size() + 2 * (apps.size() - expected.entries.size()));
}

TEST_F(MASCatalogTest, EmptyBatchAsksNothing)
{
    EXPECT_EQ(test::settle(MASCatalog::lookupAll({}, m_session, settings())), MASCatalog::Lookups{});
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(MASCatalogTest, PageVersionOnlyFromASuccessfulPage)
{
    const QByteArray page = "<p>Version 6.2</span>\n<time datetime=\"2024-05-01\">";
    const struct {
        const char *what;
        test::LoopbackResponse response;
        std::optional<QString> expected;
    } cases[] = {
        {"a page", test::LoopbackResponse(200, page), u"6.2"_s},
        {"a page through a redirect", test::LoopbackResponse::redirect(m_server.url(u"/moved"_s)), u"6.2"_s},
        {"a missing page", test::LoopbackResponse(404, page), std::nullopt},
        {"a server error", test::LoopbackResponse(500, page), std::nullopt},
        {"a single-number version", test::LoopbackResponse(200, "<p>Version 5</span> <time datetime=\"2024\">"),
         std::nullopt},
    };
    m_server.route(u"/moved"_s, test::LoopbackResponse(200, page));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_server.route(u"/de/app/id42"_s, c.response);
        EXPECT_EQ(test::settle(MASCatalog::pageVersion(42, m_session, settings())), c.expected);
    }
}

TEST(MASCatalogSettings, DefaultsFollowTheCurrentLocale)
{
    const QLocale before;
    const struct {
        const char *locale;
        std::optional<QString> region;
    } cases[] = {{"de_DE", u"DE"_s}, {"fr_CA", u"CA"_s}, {"C", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const MASCatalog::Settings settings = MASCatalog::defaultSettings();
        EXPECT_EQ(settings.region, c.region);
        EXPECT_EQ(settings.lookupURL.scheme(), u"https"_s);
        EXPECT_EQ(settings.lookupURL.path(), u"/lookup"_s);
        EXPECT_EQ(settings.pageOrigin.scheme(), u"https"_s);
        EXPECT_FALSE(settings.pageOrigin.host().isEmpty());
    }
    QLocale::setDefault(before);
}

} // namespace
