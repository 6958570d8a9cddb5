#include "feeds/TauriFeed.h"
#include "core/NetworkHttpClient.h"
#include "support/LoopbackHttpsServer.h"
#include "support/ParseLimits.h"
#include "support/Printers.h"
#include "support/SigningKey.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <stop_token>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

bool namedLikeBeta(QStringView name)
{
    return name.contains(u"beta");
}

const test::SigningKey &appKey()
{
    static const test::SigningKey key;
    return key;
}

QString goodSignature()
{
    return appKey().minisignSignature("the download");
}

QJsonObject asset(const QString &url = u"https://dl.example/App.app.tar.gz"_s)
{
    return {{u"url"_s, url}, {u"signature"_s, goodSignature()}};
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray manifest(const QString &version, QJsonObject extra = {})
{
    extra.insert(u"version"_s, version);
    if (!extra.contains(u"platforms"_s) && !extra.contains(u"url"_s))
        extra.insert(u"platforms"_s, QJsonObject{{u"darwin-aarch64"_s, asset()},
                                                 {u"darwin-x86_64"_s, asset(u"https://dl.example/intel.tar.gz"_s)}});
    return json(extra);
}

std::optional<TauriFeed::Release> read(const QByteArray &body, bool appleSilicon = true,
                                       bool configurationPrerelease = false)
{
    return TauriFeed::release(body, appleSilicon, configurationPrerelease, namedLikeBeta);
}

TEST(TauriEndpointURL, FillsPlaceholdersAndEncodesTheVersion)
{
    const struct {
        const char *endpoint;
        const char *version;
        bool appleSilicon;
        const char *expected; // nullptr: no usable address
    } cases[] = {
        {"https://up.example/{{target}}/{{arch}}/{{current_version}}", "1.2.3", true,
         "https://up.example/darwin/aarch64/1.2.3"},
        {"https://up.example/{{target}}/{{arch}}/{{current_version}}", "1.2.3", false,
         "https://up.example/darwin/x86_64/1.2.3"},
        {"https://up.example/u?v={{current_version}}&a={{arch}}", "1.0 beta+5", true,
         "https://up.example/u?v=1.0%20beta%2B5&a=aarch64"},
        {"https://up.example/{{current_version}}/{{current_version}}", "a/b~c_d", true,
         "https://up.example/a%2Fb~c_d/a%2Fb~c_d"},
        {"https://up.example/{{channel}}/{{current_version}}", "1.2.3", true, nullptr},
        {"https://up.example/{{target}/x", "1.2.3", true, nullptr},
        {"http://up.example/{{target}}", "1.2.3", true, nullptr},
        {"https://user@up.example/{{target}}", "1.2.3", true, nullptr},
        {"https://user:pw@up.example/{{target}}", "1.2.3", true, nullptr},
        {"https://up.example/{{target}}#top", "1.2.3", true, nullptr},
        {"https:///{{target}}", "1.2.3", true, nullptr},
        {"up.example/{{target}}", "1.2.3", true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.endpoint);
        const std::optional<QUrl> url =
            TauriFeed::endpointURL(QString::fromUtf8(c.endpoint), QString::fromUtf8(c.version), c.appleSilicon);
        if (c.expected) {
            ASSERT_TRUE(url);
            EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected));
        } else {
            EXPECT_FALSE(url) << url->toString().toStdString();
        }
    }
}

TEST(TauriConfiguration, IsUsableOnlyWithAMinisignKeyAndEveryEndpointUsable)
{
    const TauriFeed::Configuration good{{u"https://a.example/{{current_version}}"_s, u"https://b.example/{{arch}}"_s},
                                        appKey().minisignPublicKey(),
                                        std::nullopt,
                                        std::nullopt};
    EXPECT_TRUE(good.isUsable());

    TauriFeed::Configuration noEndpoints = good;
    noEndpoints.endpoints.clear();
    TauriFeed::Configuration oneBadEndpoint = good;
    oneBadEndpoint.endpoints.append(u"http://c.example/{{arch}}"_s);
    TauriFeed::Configuration rawKey = good;
    rawKey.publicKey = appKey().publicKeyBase64();
    for (const TauriFeed::Configuration &c : {noEndpoints, oneBadEndpoint, rawKey})
        EXPECT_FALSE(c.isUsable()) << c.endpoints.join(u' ').toStdString();
}

TEST(TauriRelease, VersionMustBeThreeNumbersWithOptionalParts)
{
    const struct {
        const char *version;
        bool accepted;
    } cases[] = {
        {"2.0.0", true},   {"v2.0.0", true},   {"2.0.0-beta.1", true}, {"2.0.0+42", true}, {"2.0.0-rc-1+build.7", true},
        {"1.2", false},    {"2.0.0.1", false}, {" 2.0.0", false},      {"2.0.0\n", false}, {"V2.0.0", false},
        {"2.0.0-", false}, {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        const std::optional<TauriFeed::Release> release = read(manifest(QString::fromUtf8(c.version)));
        EXPECT_EQ(release.has_value(), c.accepted);
        if (release) {
            EXPECT_EQ(release->version, QString::fromUtf8(c.version));
        }
    }
}

TEST(TauriRelease, PicksThePlatformAssetOrTheTopLevelOne)
{
    const QString top = u"https://dl.example/top.tar.gz"_s;
    const QString arm = u"https://dl.example/arm.tar.gz"_s;
    const QString intel = u"https://dl.example/intel.tar.gz"_s;
    const QJsonObject topLevel{{u"url"_s, top}, {u"signature"_s, goodSignature()}};
    const auto with = [&](QJsonObject platforms) {
        QJsonObject extra = topLevel;
        extra.insert(u"platforms"_s, platforms);
        return extra;
    };
    const struct {
        const char *what;
        QJsonObject extra;
        bool appleSilicon;
        std::optional<QString> expected;
    } cases[] = {
        {"exact key on Apple silicon", with({{u"darwin-aarch64"_s, asset(arm)}, {u"darwin-aarch64-app"_s, asset(top)}}),
         true, arm},
        {"only the -app key on Apple silicon", with({{u"darwin-aarch64-app"_s, asset(arm)}}), true, arm},
        {"Intel key on Intel", with({{u"darwin-aarch64"_s, asset(arm)}, {u"darwin-x86_64"_s, asset(intel)}}), false,
         intel},
        {"only other systems, top level ignored", with({{u"linux-x86_64"_s, asset(intel)}}), true, std::nullopt},
        {"no platforms: the top-level asset", topLevel, true, top},
        {"no platforms and no signature", QJsonObject{{u"url"_s, top}}, true, std::nullopt},
        {"asset over plain http", with({{u"darwin-aarch64"_s, asset(u"http://dl.example/a.tar.gz"_s)}}), true,
         std::nullopt},
        {"asset with a fragment", with({{u"darwin-aarch64"_s, asset(arm + u"#x"_s)}}), true, std::nullopt},
        {"asset with a user name", with({{u"darwin-aarch64"_s, asset(u"https://me@dl.example/a.tar.gz"_s)}}), true,
         std::nullopt},
        {"asset with a password", with({{u"darwin-aarch64"_s, asset(u"https://:pw@dl.example/a.tar.gz"_s)}}), true,
         std::nullopt},
        {"asset without a host", with({{u"darwin-aarch64"_s, asset(u"https:///a.tar.gz"_s)}}), true, std::nullopt},
        {"asset that is a local file", with({{u"darwin-aarch64"_s, asset(u"file:///etc/passwd"_s)}}), true,
         std::nullopt},
        {"signature that is not minisign",
         with({{u"darwin-aarch64"_s, QJsonObject{{u"url"_s, arm}, {u"signature"_s, u"c2ln"_s}}}}), true, std::nullopt},
        {"platform entry without signature", with({{u"darwin-aarch64"_s, QJsonObject{{u"url"_s, arm}}}}), true,
         std::nullopt},
        {"other system's entry without url",
         with({{u"darwin-aarch64"_s, asset(arm)}, {u"windows-x86_64"_s, QJsonObject{}}}), true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TauriFeed::Release> release = read(manifest(u"1.2.3"_s, c.extra), c.appleSilicon);
        ASSERT_EQ(release.has_value(), c.expected.has_value());
        if (release) {
            EXPECT_EQ(release->downloadURL, QUrl(*c.expected));
            EXPECT_EQ(release->signature, goodSignature());
        }
    }
}

TEST(TauriRelease, ReadsNotesDatesAndPrereleaseFlags)
{
    const auto releaseWith = [](QJsonObject extra, const char *version = "1.2.3",
                                bool configurationPrerelease = false) {
        return read(manifest(QString::fromUtf8(version), std::move(extra)), true, configurationPrerelease);
    };
    const std::optional<TauriFeed::Release> plain =
        releaseWith({{u"notes"_s, u"Fixes"_s}, {u"pub_date"_s, u"2024-05-06T07:08:09.250Z"_s}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->notes, u"Fixes"_s);
    ASSERT_TRUE(plain->publishedAt);
    EXPECT_EQ(plain->publishedAt->toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 250), Qt::UTC));
    EXPECT_FALSE(plain->prerelease);

    const std::optional<TauriFeed::Release> whole = releaseWith({{u"pub_date"_s, u"2024-05-06T07:08:09+02:00"_s}});
    ASSERT_TRUE(whole && whole->publishedAt);
    EXPECT_EQ(whole->publishedAt->toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(5, 8, 9), Qt::UTC));

    const std::optional<TauriFeed::Release> oddDate = releaseWith({{u"pub_date"_s, u"May 6, 2024"_s}});
    ASSERT_TRUE(oddDate);
    EXPECT_FALSE(oddDate->publishedAt);

    EXPECT_TRUE(releaseWith({}, "1.2.3", true)->prerelease);
    EXPECT_TRUE(releaseWith({{u"prerelease"_s, true}})->prerelease);
    EXPECT_TRUE(releaseWith({}, "1.2.3-beta.2")->prerelease);
    EXPECT_FALSE(releaseWith({{u"prerelease"_s, false}}, "1.2.3-rc.1")->prerelease);
}

TEST(TauriRelease, UnreadableManifestsGiveNothing)
{
    const QByteArray cases[] = {
        "",
        "[]",
        "{\"platforms\":{}}",
        "{\"version\":123}",
        "{\"version\":\"1.2.3\",\"notes\":5,\"url\":\"https://dl.example/a\",\"signature\":\"x\"}",
        "{\"version\":\"1.2.3\",\"url\":\"not a url\"}",
        "{\"version\":\"1.2.3\",\"platforms\":[]}",
        "{\"version\":\"1.2.3\",\"platforms\":{\"darwin-aarch64\":null}}",
        "{\"version\":\"1.2.3\",\"prerelease\":\"yes\"}",
    };
    for (const QByteArray &body : cases)
        EXPECT_FALSE(read(body)) << body.toStdString();
}

TEST(TauriRelease, BodyIsReadUpToTwoMebibytes)
{
    QByteArray body = manifest(u"1.2.3"_s);
    body.append(QByteArray(TauriFeed::maxBodyBytes - body.size(), ' '));
    EXPECT_TRUE(read(body));
    body.append(' ');
    EXPECT_FALSE(read(body));
}

TEST(TauriRelease, ManifestReadOnceItsLimitIsReachedGivesNothing)
{
    const QByteArray body = manifest(u"1.2.3"_s);
    EXPECT_FALSE(TauriFeed::release(body, true, false, namedLikeBeta, test::cancelledLimit()));
    EXPECT_FALSE(TauriFeed::release(body, true, false, namedLikeBeta, test::deadlineIn(-1ms)));
    EXPECT_TRUE(TauriFeed::release(body, true, false, namedLikeBeta, test::deadlineIn(1h)));
}

class TauriFetchTest : public ::testing::Test
{
protected:
    TauriFeed::Configuration configuration(QStringList paths) const
    {
        for (QString &path : paths)
            path = path.startsWith(u"https://") ? path : u"https://127.0.0.1:%1%2"_s.arg(m_server.port()).arg(path);
        return {paths, appKey().minisignPublicKey(), std::nullopt, std::nullopt};
    }

    TauriFeed::Answer fetch(const TauriFeed::Configuration &configuration, const QString &installed = u"1.0.0"_s)
    {
        return QCoro::waitFor(TauriFeed::fetch(configuration, installed, true, m_client, namedLikeBeta));
    }

    test::LoopbackHttpsServer m_server;
    NetworkHttpClient m_client{{test::LoopbackHttpsServer::authority()}};
};

TEST_F(TauriFetchTest, UnreachableEndpointIsPassedOverUntilOneSaysCurrent)
{
    m_server.route(u"/darwin/aarch64"_s, test::LoopbackResponse(204));

    const TauriFeed::Answer answer = fetch(
        configuration({u"https://127.0.0.1:1/{{current_version}}"_s, u"/{{target}}/{{arch}}?v={{current_version}}"_s}),
        u"1.0 beta+5"_s);

    EXPECT_TRUE(std::holds_alternative<TauriFeed::Current>(answer));
    ASSERT_EQ(m_server.requests().size(), 1);
    const test::LoopbackRequest request = m_server.requests().first();
    EXPECT_EQ(request.target, "/darwin/aarch64?v=1.0%20beta%2B5");
    EXPECT_EQ(request.headers.value("Accept"), "application/json");
    EXPECT_EQ(request.headers.value("User-Agent"), "Quillmoss");
}

TEST_F(TauriFetchTest, ServerErrorIsPassedOverUntilOneOffersARelease)
{
    m_server.route(u"/first"_s, test::LoopbackResponse(500));
    m_server.route(u"/moved"_s, test::LoopbackResponse::redirect(m_server.url(u"/second"_s)));
    m_server.route(u"/second"_s, test::LoopbackResponse(200, manifest(u"2.0.0-beta.1"_s, {{u"notes"_s, u"New"_s}})));

    const TauriFeed::Answer answer = fetch(configuration({u"/first"_s, u"/moved"_s}));

    ASSERT_TRUE(std::holds_alternative<TauriFeed::Release>(answer));
    const TauriFeed::Release &release = std::get<TauriFeed::Release>(answer);
    EXPECT_EQ(release.version, u"2.0.0-beta.1"_s);
    EXPECT_EQ(release.downloadURL, QUrl(u"https://dl.example/App.app.tar.gz"_s));
    EXPECT_EQ(release.notes, u"New"_s);
    EXPECT_TRUE(release.prerelease);
}

TEST_F(TauriFetchTest, RedirectToPlainHttpIsPassedOver)
{
    test::LoopbackHttpsServer plain(test::LoopbackHttpsServer::Scheme::Http);
    plain.route(u"/u"_s, test::LoopbackResponse(200, manifest(u"9.0.0"_s)));
    m_server.route(u"/insecure"_s, test::LoopbackResponse::redirect(plain.url(u"/u"_s)));
    m_server.route(u"/current"_s, test::LoopbackResponse(204));

    EXPECT_TRUE(std::holds_alternative<TauriFeed::Current>(fetch(configuration({u"/insecure"_s, u"/current"_s}))));
    EXPECT_TRUE(plain.requests().isEmpty());
}

TEST_F(TauriFetchTest, FirstUnreadableAnswerEndsTheWalk)
{
    QByteArray huge = manifest(u"2.0.0"_s);
    huge.append(QByteArray(3'000'000, ' '));
    const struct {
        const char *what;
        QByteArray body;
    } cases[] = {
        {"a version of two numbers", manifest(u"1.2"_s)},
        {"a 3 MB body", huge},
        {"no JSON", "<html>maintenance</html>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::LoopbackHttpsServer server;
        server.route(u"/first"_s, test::LoopbackResponse(200, c.body));
        server.route(u"/second"_s, test::LoopbackResponse(204));
        const TauriFeed::Configuration settings{
            {server.url(u"/first"_s).toString(), server.url(u"/second"_s).toString()},
            appKey().minisignPublicKey(),
            std::nullopt,
            std::nullopt};

        EXPECT_TRUE(std::holds_alternative<TauriFeed::Unavailable>(fetch(settings)));
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().first().path, u"/first"_s);
    }
}

TEST_F(TauriFetchTest, UnusableConfigurationAsksNoEndpoint)
{
    m_server.route(u"/u"_s, test::LoopbackResponse(204));
    TauriFeed::Configuration badKey = configuration({u"/u"_s});
    badKey.publicKey = u"not a key"_s;
    TauriFeed::Configuration badTemplate = configuration({u"/u"_s, u"/{{os}}"_s});

    for (const TauriFeed::Configuration &c : {configuration({}), badKey, badTemplate})
        EXPECT_TRUE(std::holds_alternative<TauriFeed::Unavailable>(fetch(c)));
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_TRUE(std::holds_alternative<TauriFeed::Current>(fetch(configuration({u"/u"_s}))));
}

TEST_F(TauriFetchTest, EveryEndpointFailingIsUnavailable)
{
    m_server.route(u"/a"_s, test::LoopbackResponse(404));
    m_server.route(u"/b"_s, test::LoopbackResponse(301));

    EXPECT_TRUE(std::holds_alternative<TauriFeed::Unavailable>(fetch(configuration({u"/a"_s, u"/b"_s}))));
    EXPECT_EQ(m_server.requests().size(), 2);
}

TEST_F(TauriFetchTest, CancelledWalkAsksNoFurtherEndpoint)
{
    std::stop_source stop;
    // The check is cancelled while the first endpoint answers; the walk would otherwise go on.
    m_server.route(u"/first"_s, [&stop](const test::LoopbackRequest &) {
        stop.request_stop();
        return test::LoopbackResponse(500);
    });
    m_server.route(u"/second"_s, test::LoopbackResponse(204));

    const TauriFeed::Answer answer = QCoro::waitFor(TauriFeed::fetch(
        configuration({u"/first"_s, u"/second"_s}), u"1.0.0"_s, true, m_client, namedLikeBeta, stop.get_token()));
    EXPECT_TRUE(std::holds_alternative<TauriFeed::Unavailable>(answer));
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(m_server.requests().first().path, u"/first"_s);
}

} // namespace
