#include "checker/CheckerFixtures.h"
#include "checker/UpdateChecker.h"
#include "core/Timestamp.h"
#include "feeds/TauriFeed.h"
#include "support/Await.h"
#include "support/LoopbackHttpsServer.h"
#include "support/Printers.h"
#include "support/SigningKey.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <utility>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

const QString publishedText = u"2024-06-01T08:00:00Z"_s;

const test::SigningKey &appKey()
{
    static const test::SigningKey key;
    return key;
}

QString downloadSignature()
{
    return appKey().minisignSignature("the download");
}

// A manifest offering `version` for both Mac processors; `extra` adds or replaces keys.
QByteArray manifest(const test::CheckerHarness &harness, const QString &version, QJsonObject extra = {})
{
    const QJsonObject asset{{u"url"_s, harness.server.url(u"/dl/Chat.app.tar.gz"_s).toString()},
                            {u"signature"_s, downloadSignature()}};
    QJsonObject object{{u"version"_s, version},
                       {u"pub_date"_s, publishedText},
                       {u"notes"_s, u"Fixes"_s},
                       {u"platforms"_s, QJsonObject{{u"darwin-x86_64"_s, asset}, {u"darwin-aarch64"_s, asset}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Endpoints "/a" and "/b" on the harness's server, asked in that order.
TauriFeed::Configuration configuration(const test::CheckerHarness &harness)
{
    TauriFeed::Configuration configuration;
    for (const QString &path : {u"/a"_s, u"/b"_s})
        configuration.endpoints.append(harness.server.url(path).toString()
                                       + u"?target={{target}}&v={{current_version}}"_s);
    configuration.publicKey = appKey().minisignPublicKey();
    return configuration;
}

InstalledApp tauriCopy(InstalledApp app)
{
    app.source = UpdateSource::tauriFeed;
    return app;
}

// What one endpoint answers: nothing routed (status 0, a 404), a status alone, a manifest
// offering a version, or a raw body.
struct Endpoint {
    Endpoint() = default;
    Endpoint(int status, QString offers = {}, QByteArray raw = {})
        : status(status)
        , offers(std::move(offers))
        , raw(std::move(raw))
    {}

    int status = 0;
    QString offers;
    QByteArray raw;
};

struct Settings {
    bool includeBetas = false;
    bool followBetaChannels = false;
};

TEST(TauriStep, SettlesWithoutAnUpdate)
{
    const struct {
        const char *what;
        Endpoint first;
        Endpoint second;
        QString installed;
        Settings settings;
        std::optional<bool> configurationPrerelease;
        std::optional<bool> checkFailed;
        int requests;
    } cases[] = {
        {"first endpoint says current", {204}, {200, u"2.0.0"_s}, u"1.9.0"_s, {}, std::nullopt, std::nullopt, 1},
        {"every endpoint fails", {503}, {404}, u"1.9.0"_s, {}, std::nullopt, true, 2},
        {"first success is no manifest", {200, {}, "<html>"}, {200, u"2.0.0"_s}, u"1.9.0"_s, {}, std::nullopt, true, 1},
        {"same version", {200, u"1.9.0"_s}, {}, u"1.9.0"_s, {}, std::nullopt, std::nullopt, 1},
        {"older version", {200, u"1.8.0"_s}, {}, u"1.9.0"_s, {}, std::nullopt, std::nullopt, 1},
        {"pre-release while a stable copy follows beta channels",
         {200, u"2.0.0-beta.1"_s},
         {},
         u"1.9.0"_s,
         {false, true},
         std::nullopt,
         std::nullopt,
         1},
        {"pre-release while a pre-release copy ignores beta channels",
         {200, u"2.0.0-beta.1"_s},
         {},
         u"2.0.0-alpha.3"_s,
         {},
         std::nullopt,
         std::nullopt,
         1},
        {"configuration marks every release pre-release", {200, u"2.0.0"_s}, {}, u"1.9.0"_s, {}, true, std::nullopt, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::CheckerHarness harness;
        harness.checker.includeBetas = c.settings.includeBetas;
        harness.checker.followBetaChannels = c.settings.followBetaChannels;
        for (const auto &[path, endpoint] : {std::pair{u"/a"_s, c.first}, std::pair{u"/b"_s, c.second}}) {
            if (endpoint.status != 0) {
                const QByteArray body = endpoint.offers.isEmpty() ? endpoint.raw : manifest(harness, endpoint.offers);
                harness.server.route(path, test::LoopbackResponse(endpoint.status, body));
            }
        }
        TauriFeed::Configuration tauri = configuration(harness);
        tauri.prerelease = c.configurationPrerelease;
        const InstalledApp app = test::installedApp(u"Chat"_s, c.installed);

        AppRecord expected;
        expected.app = tauriCopy(app);
        expected.checkFailed = c.checkFailed;
        EXPECT_EQ(test::jsonOf(test::settle(harness.checker.tauriStep(app, tauri))), test::jsonOf(expected));
        EXPECT_EQ(harness.server.requests().size(), c.requests);
    }
}

TEST(TauriStep, NewerReleaseIsTheCandidateWithItsKeyAndSignature)
{
    const struct {
        const char *what;
        QString installed;
        QString offered;
        Settings settings;
        std::optional<bool> requireSignedVersion;
        bool prerelease;
    } cases[] = {
        {"stable release", u"1.9.0"_s, u"v2.0.0"_s, {}, std::nullopt, false},
        {"signed version required", u"1.9.0"_s, u"2.0.0"_s, {}, true, false},
        {"pre-release with betas included", u"1.9.0"_s, u"2.0.0-beta.1"_s, {true, false}, std::nullopt, true},
        {"pre-release for a pre-release copy following beta channels",
         u"2.0.0-alpha.3"_s,
         u"2.0.0-beta.1"_s,
         {false, true},
         std::nullopt,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::CheckerHarness harness;
        harness.checker.includeBetas = c.settings.includeBetas;
        harness.checker.followBetaChannels = c.settings.followBetaChannels;
        harness.server.route(u"/a"_s, test::LoopbackResponse(200, manifest(harness, c.offered)));
        TauriFeed::Configuration tauri = configuration(harness);
        tauri.requireSignedVersion = c.requireSignedVersion;
        const InstalledApp app = test::installedApp(u"Chat"_s, c.installed);

        const AppRecord record = test::settle(harness.checker.tauriStep(app, tauri));

        AvailableUpdate candidate;
        candidate.shortVersion = c.offered;
        candidate.downloadURL = harness.server.url(u"/dl/Chat.app.tar.gz"_s);
        candidate.publishedAt = Timestamp::fromIso8601(publishedText);
        candidate.via = UpdateSource::tauriFeed;
        candidate.tauriPublicKey = tauri.publicKey;
        candidate.tauriSignature = downloadSignature();
        candidate.tauriRequireSignedVersion = c.requireSignedVersion;
        candidate.prerelease = c.prerelease;
        ASSERT_TRUE(record.update);
        EXPECT_EQ(test::jsonOf(*record.update), test::jsonOf(candidate));
        EXPECT_EQ(record.app.source, UpdateSource::tauriFeed);
        EXPECT_FALSE(record.checkFailed);
        EXPECT_FALSE(record.unsignedDownload);
        ASSERT_FALSE(harness.server.requests().isEmpty());
        EXPECT_EQ(harness.server.requests().first().headers.value("User-Agent"), "Quillmoss");
    }
}

} // namespace
