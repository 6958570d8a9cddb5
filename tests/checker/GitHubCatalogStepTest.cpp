#include "checker/CheckerFixtures.h"
#include "checker/UpdateChecker.h"
#include "feeds/GitHubCatalog.h"
#include "feeds/SourcesList.h"
#include "platform/UserFolders.h"
#include "support/Await.h"
#include "support/LoopbackHttpsServer.h"
#include "support/Printers.h"
#include "support/SigningKey.h"

#include <QUrl>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <memory>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

const GitHubCatalog::Repository acmeTool{u"acme"_s, u"tool"_s};

// The acme/tool project on the harness's server: its release feed lists `tags` newest first,
// each with the given asset files and a page that does not mark it a pre-release.
void publish(test::CheckerHarness &harness, const QStringList &tags, const QStringList &files, int feedStatus = 200)
{
    QByteArray feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
    for (const QString &tag : tags) {
        const QString page = u"/acme/tool/releases/tag/"_s + tag;
        feed += "<entry>\n<link rel=\"alternate\" type=\"text/html\" href=\"" + harness.server.url(page).toEncoded()
                + "\"/>\n<title>Tool</title>\n</entry>\n";
        QByteArray assets = "<ul>";
        for (const QString &file : files)
            assets +=
                "<li><a href=\"/acme/tool/releases/download/" + tag.toUtf8() + '/' + file.toUtf8() + "\">x</a></li>";
        harness.server.route(u"/acme/tool/releases/expanded_assets/"_s + tag,
                             test::LoopbackResponse(200, assets + "</ul>"));
        harness.server.route(page, test::LoopbackResponse(200, "<html><span>Latest</span></html>"));
    }
    harness.server.route(u"/acme/tool/releases.atom"_s, test::LoopbackResponse(feedStatus, feed + "</feed>\n"));
}

QUrl pageOf(const test::CheckerHarness &harness, const QString &tag)
{
    return harness.server.url(u"/acme/tool/releases/tag/"_s + tag);
}

QUrl downloadOf(const test::CheckerHarness &harness, const QString &tag, const QString &file)
{
    return harness.server.url(u"/acme/tool/releases/download/"_s + tag + u'/' + file);
}

// The scan's context, with the sources list `sources` ({"apps": {...}}) signed, served and read
// through the real reader.
CheckContextPtr contextWith(test::CheckerHarness &harness, const QByteArray &sources = {})
{
    CheckContext context = harness.emptyContext();
    if (!sources.isEmpty()) {
        const test::SigningKey key;
        harness.server.route(u"/sources.json"_s, test::LoopbackResponse(200, sources));
        harness.server.route(u"/sources.json.sig"_s, test::LoopbackResponse(200, key.sign(sources).toBase64()));
        auto list = std::make_shared<SourcesList>(harness.client, harness.clock, UserFolders(), key.publicKeyBase64(),
                                                  harness.server.url(u"/sources.json"_s));
        QCoro::waitFor(list->load(true));
        EXPECT_TRUE(list->entryForBundleID(u"com.example.Tool"));
        context.sources = std::move(list);
    }
    return std::make_shared<const CheckContext>(std::move(context));
}

TEST(GitHubCatalogStep, PassesOnOrSettlesWithoutAnUpdate)
{
    enum class Outcome { passes, settles, fails };
    const struct {
        const char *what;
        int feedStatus;
        QStringList tags;
        UpdateSource source;
        QString installed;
        std::optional<QString> installedBuild;
        Outcome outcome;
    } cases[] = {
        {"no releases feed", 404, {}, UpdateSource::unknown, u"3.2"_s, std::nullopt, Outcome::passes},
        {"no release in the feed", 200, {}, UpdateSource::github, u"3.2"_s, std::nullopt, Outcome::passes},
        {"feed unavailable, source unknown",
         503,
         {u"v3.3"_s},
         UpdateSource::unknown,
         u"3.2"_s,
         std::nullopt,
         Outcome::fails},
        {"feed unavailable, source github",
         429,
         {u"v3.3"_s},
         UpdateSource::github,
         u"3.2"_s,
         std::nullopt,
         Outcome::fails},
        {"feed unavailable, source electronFeed",
         503,
         {u"v3.3"_s},
         UpdateSource::electronFeed,
         u"3.2"_s,
         std::nullopt,
         Outcome::passes},
        {"feed unavailable, source sparkle",
         500,
         {u"v3.3"_s},
         UpdateSource::sparkle,
         u"3.2"_s,
         std::nullopt,
         Outcome::passes},
        {"release in another numbering",
         200,
         {u"v2024.05"_s},
         UpdateSource::unknown,
         u"3.2"_s,
         std::nullopt,
         Outcome::passes},
        {"same version, whatever the build",
         200,
         {u"v3.2"_s},
         UpdateSource::unknown,
         u"3.2"_s,
         u"999"_s,
         Outcome::settles},
        {"older release", 200, {u"v3.1"_s}, UpdateSource::sparkle, u"3.2"_s, std::nullopt, Outcome::settles},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::CheckerHarness harness;
        publish(harness, c.tags, {u"Tool.dmg"_s}, c.feedStatus);
        InstalledApp app = test::installedApp(u"Tool"_s, c.installed, c.installedBuild);
        app.source = c.source;

        const std::optional<AppRecord> record =
            test::settle(harness.checker.gitHubCatalogStep(app, contextWith(harness), acmeTool));
        if (c.outcome == Outcome::passes) {
            EXPECT_FALSE(record) << test::jsonOf(*record).toStdString();
            continue;
        }
        AppRecord expected;
        expected.app = app;
        expected.app.source = UpdateSource::github;
        if (c.outcome == Outcome::fails)
            expected.checkFailed = true;
        ASSERT_TRUE(record);
        EXPECT_EQ(test::jsonOf(*record), test::jsonOf(expected));
    }
}

TEST(GitHubCatalogStep, NewerReleaseIsTheCandidate)
{
    const struct {
        const char *what;
        QString tag;
        QString version;
        QByteArray sources; // the sources list, when the app has an entry
        bool includeBetas;
        bool manual;
        bool prerelease;
    } cases[] = {
        {"stable release", u"v3.3"_s, u"3.3"_s, {}, false, false, false},
        {"pre-release with betas included", u"v3.3-rc.1"_s, u"3.3-rc.1"_s, {}, true, false, true},
        {"beta-looking tag the sources list calls stable", u"v3.3-beta"_s, u"3.3-beta"_s,
         R"({"apps":{"com.example.Tool":{"github":"acme/tool","betaTagsAreStable":true}}})", false, false, false},
        // Fetched by hand from the release page: nothing to download, and the record says why.
        {"app the sources list marks manual", u"v3.3"_s, u"3.3"_s,
         R"({"apps":{"com.example.Tool":{"github":"acme/tool","manual":true}}})", false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::CheckerHarness harness;
        harness.checker.includeBetas = c.includeBetas;
        const QString delta = u"Tool-"_s + c.version + u"-from-3.2.delta"_s;
        publish(harness, {c.tag}, {u"Tool.dmg"_s, delta});
        const CheckContextPtr context = contextWith(harness, c.sources);
        InstalledApp app = test::installedApp(u"Tool"_s, u"3.2"_s, u"320"_s);
        app.source = UpdateSource::unknown;

        const std::optional<AppRecord> record = test::settle(harness.checker.gitHubCatalogStep(app, context, acmeTool));

        AvailableUpdate candidate;
        candidate.shortVersion = c.version;
        if (!c.manual) {
            candidate.downloadURL = downloadOf(harness, c.tag, u"Tool.dmg"_s);
            candidate.deltaURL = downloadOf(harness, c.tag, delta);
        }
        candidate.releaseNotesURL = pageOf(harness, c.tag);
        candidate.via = UpdateSource::github;
        candidate.prerelease = c.prerelease;
        ASSERT_TRUE(record);
        ASSERT_TRUE(record->update);
        EXPECT_EQ(test::jsonOf(*record->update), test::jsonOf(candidate));
        EXPECT_EQ(record->app.source, UpdateSource::github);
        // The app is signed by a developer, so only the sources list's word makes it unsigned.
        EXPECT_EQ(record->unsignedDownload, c.manual ? std::optional(true) : std::nullopt);
        EXPECT_FALSE(record->checkFailed);
    }
}

} // namespace
