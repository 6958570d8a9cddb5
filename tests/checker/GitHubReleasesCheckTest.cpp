#include "checker/CheckerFixtures.h"
#include "checker/UpdateChecker.h"
#include "core/RawEnum.h"
#include "support/Printers.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

struct Published {
    QString tag;
    bool prerelease = false;
    // The asset list names no download: the release offers nothing to install.
    bool withoutAssets = false;
};

class GitHubReleasesCheckTest : public ::testing::Test
{
protected:
    // The project's feed with one entry per release, newest first, and each release's assets
    // and page.
    void publish(const QString &project, const QList<Published> &releases)
    {
        QByteArray feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
        for (const Published &release : releases) {
            const QString base = u'/' + project + u"/releases"_s;
            feed += "<entry>\n<link rel=\"alternate\" type=\"text/html\" href=\""
                    + pageOf(project, release.tag).toEncoded() + "\"/>\n<title>Tool " + release.tag.toUtf8()
                    + "</title>\n</entry>\n";
            QByteArray assets = "<ul>";
            if (!release.withoutAssets)
                assets += "<li><a href=\"" + (base + u"/download/"_s + release.tag + u"/Tool.dmg"_s).toUtf8()
                          + "\">Tool.dmg</a></li>";
            assets += "</ul>";
            harness.server.route(base + u"/expanded_assets/"_s + release.tag, test::LoopbackResponse(200, assets));
            const QByteArray label = release.prerelease ? "<span>Pre-release</span>" : "<span>Latest</span>";
            harness.server.route(base + u"/tag/"_s + release.tag,
                                 test::LoopbackResponse(200, "<html>" + label + "</html>"));
        }
        harness.server.route(u'/' + project + u"/releases.atom"_s, test::LoopbackResponse(200, feed + "</feed>\n"));
    }
    // On the site the checker reads GitHub from: a page elsewhere is not the release's.
    QUrl pageOf(const QString &project, const QString &tag) const
    {
        QUrl page = harness.checker.gitHubOrigin;
        page.setPath(u'/' + project + u"/releases/tag/"_s + tag);
        return page;
    }
    QUrl downloadOf(const QString &project, const QString &tag) const
    {
        return harness.server.url(u'/' + project + u"/releases/download/"_s + tag + u"/Tool.dmg"_s);
    }

    std::optional<AppRecord> check(std::optional<QUrl> url, std::optional<QString> caskVersion, const InstalledApp &app,
                                   bool prereleaseOnly = false) const
    {
        return QCoro::waitFor(
            harness.checker.checkGitHubReleases(std::move(url), std::move(caskVersion), app, prereleaseOnly));
    }
    std::optional<AppRecord> homebrewStep(const InstalledApp &app) const
    {
        return QCoro::waitFor(
            harness.checker.homebrewStep(app, std::make_shared<const CheckContext>(context), std::nullopt));
    }
    QStringList askedPaths() const
    {
        QStringList paths;
        for (const test::LoopbackRequest &request : harness.server.requests())
            paths << QString::fromUtf8(request.target);
        return paths;
    }

    test::CheckerHarness harness;
    CheckContext context = harness.emptyContext();
};

} // namespace

TEST_F(GitHubReleasesCheckTest, CaskDownloadLeadsToItsProjectsFeed)
{
    publish(u"o/r"_s, {{u"1.5"_s}});
    const InstalledApp app = test::installedApp(u"Tool"_s, u"1.4"_s, u"140"_s);

    const std::optional<AppRecord> record =
        check(harness.server.url(u"/o/r/releases/download/1.4/App.dmg"_s), std::nullopt, app);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(askedPaths().value(0), u"/o/r/releases.atom"_s);
    EXPECT_EQ(harness.server.requests().value(0).headers.value("User-Agent"), "Quillmoss/1.0");
    EXPECT_EQ(record->app.source, UpdateSource::github);
    ASSERT_TRUE(record->update.has_value());
    const AvailableUpdate &update = *record->update;
    EXPECT_EQ(update.shortVersion, u"1.5"_s);
    EXPECT_EQ(update.buildVersion, std::nullopt);
    EXPECT_EQ(update.via, UpdateSource::github);
    EXPECT_EQ(update.downloadURL, downloadOf(u"o/r"_s, u"1.5"_s));
    EXPECT_EQ(update.releaseNotesURL, pageOf(u"o/r"_s, u"1.5"_s));
    EXPECT_EQ(update.prerelease, false);
    EXPECT_EQ(update.homebrewToken, std::nullopt);
    EXPECT_EQ(record->unsignedDownload, std::nullopt);

    // The releases page itself names the project just as well.
    const std::optional<AppRecord> fromPage = check(harness.server.url(u"/o/r/releases"_s), std::nullopt, app);
    ASSERT_TRUE(fromPage.has_value());
    EXPECT_EQ(test::jsonOf(*fromPage), test::jsonOf(*record));
}

TEST_F(GitHubReleasesCheckTest, OnlyReleasesURLsOnTheGitHubHostAreAsked)
{
    // The host by name, so a label in front of it makes another host that still reaches us.
    QUrl origin = harness.server.url(u"/"_s);
    origin.setHost(u"localhost"_s);
    harness.checker.gitHubOrigin = origin;
    publish(u"o/r"_s, {{u"1.5"_s}});
    const InstalledApp app = test::installedApp(u"Tool"_s, u"1.4"_s);
    const auto at = [&](const QString &host, const QString &path) {
        QUrl url = origin;
        url.setHost(host);
        url.setPath(path);
        return url;
    };

    const struct {
        const char *label;
        std::optional<QUrl> url;
        bool answers;
    } cases[] = {
        {"cask download", at(u"localhost"_s, u"/o/r/releases/download/1.4/App.dmg"_s), true},
        {"host in capitals",
         QUrl(at(u"localhost"_s, u"/o/r/releases"_s).toString().replace(u"localhost"_s, u"LOCALHOST"_s)), true},
        {"no URL", std::nullopt, false},
        {"another host", at(u"127.0.0.1"_s, u"/o/r/releases/download/1.4/App.dmg"_s), false},
        {"a label in front of the host", at(u"www.localhost"_s, u"/o/r/releases/download/1.4/App.dmg"_s), false},
        {"project page only", at(u"localhost"_s, u"/o/r"_s), false},
        {"not the releases", at(u"localhost"_s, u"/o/r/archive/1.4.zip"_s), false},
        {"releases in capitals", at(u"localhost"_s, u"/o/r/Releases/download/1.4/App.dmg"_s), false},
    };
    for (const auto &c : cases) {
        const qsizetype asked = harness.server.requests().size();
        EXPECT_EQ(check(c.url, std::nullopt, app).has_value(), c.answers) << c.label;
        if (!c.answers) {
            EXPECT_EQ(harness.server.requests().size(), asked) << c.label;
        }
    }
}

TEST_F(GitHubReleasesCheckTest, FeedThatCannotBeReadGivesNoAnswer)
{
    const InstalledApp app = test::installedApp(u"Tool"_s, u"1.4"_s);
    const QUrl download = harness.server.url(u"/o/r/releases/download/1.4/App.dmg"_s);
    for (int status : {404, 403, 429, 500}) {
        harness.server.route(u"/o/r/releases.atom"_s, test::LoopbackResponse(status, "<feed/>"));
        EXPECT_EQ(check(download, std::nullopt, app), std::nullopt) << status;
    }
    // Nobody listening.
    QUrl closed = harness.server.url(u"/"_s);
    closed.setPort(1);
    harness.checker.gitHubOrigin = closed;
    QUrl closedDownload = download;
    closedDownload.setPort(1);
    EXPECT_EQ(check(closedDownload, std::nullopt, app), std::nullopt);
}

TEST_F(GitHubReleasesCheckTest, ReleaseMustBeNewerThanTheCaskAndTheCopyAndOfTheWantedKind)
{
    const struct {
        const char *label;
        Published release;
        const char *installed;
        const char *installedBuild;
        const char *caskVersion; // null: no floor
        bool prereleaseOnly;
        bool includeBetas;
        const char *offered; // null: no answer
    } cases[] = {
        {"newer than the copy", {u"1.3.0"_s}, "1.1", nullptr, nullptr, false, false, "1.3.0"},
        {"same as the cask", {u"1.2.0"_s}, "1.1", nullptr, "1.2.0", false, false, nullptr},
        {"newer than the cask", {u"1.3.0"_s}, "1.1", nullptr, "1.2.0", false, false, "1.3.0"},
        {"empty cask version", {u"1.3.0"_s}, "1.1", nullptr, "", false, false, nullptr},
        {"same version, builds aside", {u"2.0"_s}, "2.0", "100", nullptr, false, false, nullptr},
        {"stable when only pre-releases are wanted", {u"2.0"_s}, "1.0", nullptr, nullptr, true, true, nullptr},
        {"pre-release when wanted", {u"2.0-beta.1"_s, true}, "1.0", nullptr, nullptr, true, true, "2.0-beta.1"},
        {"no download asset", {u"2.0"_s, false, true}, "1.0", nullptr, nullptr, false, false, nullptr},
    };
    for (const auto &c : cases) {
        publish(u"o/r"_s, {c.release});
        harness.checker.includeBetas = c.includeBetas;
        const InstalledApp app = test::installedApp(
            u"Tool"_s, QString::fromUtf8(c.installed),
            c.installedBuild ? std::optional<QString>(QString::fromUtf8(c.installedBuild)) : std::nullopt);
        const std::optional<AppRecord> record =
            check(downloadOf(u"o/r"_s, u"1.0"_s),
                  c.caskVersion ? std::optional<QString>(QString::fromUtf8(c.caskVersion)) : std::nullopt, app,
                  c.prereleaseOnly);
        if (!c.offered) {
            EXPECT_EQ(record, std::nullopt) << c.label;
            continue;
        }
        ASSERT_TRUE(record && record->update) << c.label;
        EXPECT_EQ(record->update->shortVersion, QString::fromUtf8(c.offered)) << c.label;
        EXPECT_EQ(record->update->prerelease, c.release.prerelease) << c.label;
    }
}

TEST_F(GitHubReleasesCheckTest, BetaLookOutOfAnInstalledCaskWinsOnlyWithANewerPrerelease)
{
    harness.checker.includeBetas = true;
    HomebrewCatalog::Entry entry;
    entry.token = u"tool"_s;
    entry.names = {u"Tool"_s};
    entry.bundleIDs = {u"com.example.Tool"_s};
    LocalBrewScanner::InstalledCask cask;
    cask.token = u"tool"_s;
    cask.fullToken = u"tool"_s;
    cask.currentVersion = u"2.3"_s;
    cask.appNames = {u"Tool.app"_s};
    cask.downloadURL = downloadOf(u"acme/tool"_s, u"2.3"_s);
    context.installedCasks = {{cask}, true};
    context.catalog.isFresh = true;
    const InstalledApp app = test::installedApp(u"Tool"_s, u"2.3"_s);

    const struct {
        const char *label;
        const char *caskVersion;
        const char *prerelease; // null: the feed has none
        const char *expected;   // version, then the source that offers it
    } cases[] = {
        {"pre-release newer than the current cask", "2.3", "2.4-beta.1", "2.4-beta.1 github"},
        {"pre-release behind the cask's update", "2.4", "2.4-beta.1", "2.4 homebrew"},
        {"pre-release ahead of the cask's update", "2.4", "2.5-beta.1", "2.5-beta.1 github"},
        {"no pre-release", "2.4", nullptr, "2.4 homebrew"},
    };
    for (const auto &c : cases) {
        entry.version = QString::fromUtf8(c.caskVersion);
        context.catalog.byToken = {{u"tool"_s, entry}};
        if (c.prerelease)
            publish(u"acme/tool"_s, {{QString::fromUtf8(c.prerelease), true}, {u"2.2"_s}});
        else
            publish(u"acme/tool"_s, {{u"2.2"_s}});
        const std::optional<AppRecord> record = homebrewStep(app);
        ASSERT_TRUE(record && record->update) << c.label;
        EXPECT_EQ(record->update->shortVersion + u' ' + rawValue(record->app.source), QString::fromUtf8(c.expected))
            << c.label;
    }

    // Without an answer the record is the one made with betas off.
    entry.version = u"2.4"_s;
    context.catalog.byToken = {{u"tool"_s, entry}};
    harness.server.route(u"/acme/tool/releases.atom"_s, test::LoopbackResponse(503, ""));
    const std::optional<AppRecord> withBetas = homebrewStep(app);
    harness.checker.includeBetas = false;
    const std::optional<AppRecord> withoutBetas = homebrewStep(app);
    ASSERT_TRUE(withBetas && withoutBetas);
    EXPECT_EQ(test::jsonOf(*withBetas), test::jsonOf(*withoutBetas));
}

TEST_F(GitHubReleasesCheckTest, CatalogueCaskBrewDoesNotHoldAsksItsProjectFirst)
{
    // Not the token the app's name suggests, so no installed cask matches the app by name.
    HomebrewCatalog::Entry entry;
    entry.token = u"tool-app"_s;
    entry.version = u"2.5"_s;
    entry.names = {u"Tool"_s};
    entry.bundleIDs = {u"com.example.Tool"_s};
    entry.appFiles = {u"Tool.app"_s};
    entry.downloadURL = downloadOf(u"acme/tool"_s, u"2.5"_s);
    entry.sha256 = u"5ca1ab1e"_s;
    context.catalog.isFresh = true;
    context.catalog.byToken = {{u"tool-app"_s, entry}};
    context.catalog.byAppFile = {{u"tool.app"_s, entry}};
    LocalBrewScanner::InstalledCask held;
    held.token = u"tool-app"_s;
    held.fullToken = u"tool-app"_s;
    held.appNames = {u"Tool Helper.app"_s};
    const InstalledApp app = test::installedApp(u"Tool"_s, u"2.3"_s);

    publish(u"acme/tool"_s, {{u"2.6"_s}, {u"2.5"_s}});
    context.installedCasks = {{}, true};
    std::optional<AppRecord> record = homebrewStep(app);
    ASSERT_TRUE(record && record->update);
    EXPECT_EQ(record->app.source, UpdateSource::github);
    EXPECT_EQ(record->update->shortVersion, u"2.6"_s);
    EXPECT_EQ(record->update->sha256, std::nullopt);

    // The project has nothing beyond the cask: the cask's own offer, with its checksum.
    publish(u"acme/tool"_s, {{u"2.5"_s}});
    record = homebrewStep(app);
    ASSERT_TRUE(record && record->update);
    EXPECT_EQ(record->app.source, UpdateSource::homebrew);
    EXPECT_EQ(record->update->shortVersion, u"2.5"_s);
    EXPECT_EQ(record->update->homebrewToken, u"tool-app"_s);
    EXPECT_EQ(record->update->sha256, u"5ca1ab1e"_s);

    // brew holds the cask: nobody is asked and nothing is offered.
    publish(u"acme/tool"_s, {{u"2.6"_s}});
    const qsizetype asked = harness.server.requests().size();
    context.installedCasks = {{held}, true};
    record = homebrewStep(app);
    ASSERT_TRUE(record.has_value());
    EXPECT_FALSE(record->update.has_value());
    EXPECT_EQ(record->app.source, UpdateSource::homebrew);
    EXPECT_EQ(harness.server.requests().size(), asked);
}
