#include "checker/CheckerFixtures.h"
#include "checker/UpdateChecker.h"

#include "core/RawEnum.h"
#include "feeds/AppcastTestFeeds.h"
#include "feeds/SourcesList.h"
#include "support/Await.h"
#include "support/LoopbackHttpsServer.h"
#include "support/Printers.h"
#include "support/SigningKey.h"
#include "support/TestFiles.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const QString toolID = u"com.example.Tool"_s; // as installedApp names Tool.app

// Sources compared by name read better in a failure message than enum values.
QString sourceName(UpdateSource source)
{
    return rawValue(source);
}

QByteArray appcastOffering(const QString &version)
{
    return appcastWith(
        {u"<sparkle:version>%1</sparkle:version><enclosure url=\"Tool-%1.zip\" length=\"5\"/>"_s.arg(version)});
}

MASCatalog::Entry macListing(const QString &version)
{
    MASCatalog::Entry entry;
    entry.version = version;
    entry.trackID = 42;
    entry.isMacListing = true;
    entry.supportsMac = true;
    return entry;
}

// The updater settings of an Electron app whose feed lives under `base`.
QByteArray electronSettings(const QUrl &base)
{
    return "provider: generic\nurl: " + base.toString().toUtf8() + "\n";
}

// A cask of the catalogue that places Tool.app and names the app's identifier.
HomebrewCatalog::Entry toolCask(const QString &version, bool autoUpdates = false)
{
    HomebrewCatalog::Entry entry;
    entry.token = u"tool"_s;
    entry.version = version;
    entry.names = {u"Tool"_s};
    entry.bundleIDs = {toolID};
    entry.appFiles = {u"Tool.app"_s};
    entry.autoUpdates = autoUpdates;
    return entry;
}

// A catalogue that finds the cask by the app's file name, token and identifier.
HomebrewCatalog catalogueOf(const HomebrewCatalog::Entry &entry)
{
    HomebrewCatalog catalog;
    catalog.byAppFile.insert(u"tool.app"_s, entry);
    catalog.byToken.insert(entry.token, entry);
    for (const QString &id : entry.bundleIDs)
        catalog.byBundleID.insert(id.toLower(), entry);
    catalog.isFresh = true;
    catalog.isReadable = true;
    return catalog;
}

// The local Homebrew's own copy of Tool.app.
LocalBrewScanner::InstalledCask localToolCask(const QString &version, std::optional<bool> autoUpdates = std::nullopt)
{
    LocalBrewScanner::InstalledCask cask;
    cask.token = u"tool"_s;
    cask.fullToken = u"tool"_s;
    cask.currentVersion = version;
    cask.appNames = {u"Tool.app"_s};
    cask.autoUpdates = autoUpdates;
    return cask;
}

// "Not consulted" is read from the server's log: the paths asked for since a test's mark.
class CheckApp : public ::testing::Test
{
protected:
    // Tool.app at `version`, with the given files under Contents/Resources.
    InstalledApp tool(const QString &version, UpdateSource source, const QMap<QString, QByteArray> &resources = {})
    {
        InstalledApp app = installedApp(u"Tool"_s, version, std::nullopt, Seal::none);
        app.source = source;
        for (auto it = resources.cbegin(); it != resources.cend(); ++it) {
            writeFile(app.path.toLocalFile() + u"/Contents/Resources/"_s + it.key(), it.value());
        }
        return app;
    }

    // The signed sources list with these entries, by bundle identifier.
    void useSources(const QJsonObject &apps)
    {
        context.sources =
            harness.sourcesList(QJsonDocument(QJsonObject{{u"apps"_s, apps}}).toJson(QJsonDocument::Compact));
        ASSERT_EQ(context.sources->entries().size(), apps.size());
    }

    QJsonObject tauriEntry() const
    {
        return QJsonObject{{u"tauri"_s, QJsonObject{{u"endpoints"_s, QJsonArray{server.url(u"/tauri/"_s).toString()
                                                                                + u"{{current_version}}"_s}},
                                                    {u"publicKey"_s, key.minisignPublicKey()}}}};
    }

    AppRecord check(const InstalledApp &app) const
    {
        return settle(checker.checkApp(app, std::make_shared<const CheckContext>(context)));
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const LoopbackRequest &request : server.requests())
            paths.append(request.path);
        return paths;
    }

    static QUrl closedPortURL(const QString &path)
    {
        QTcpServer closed;
        if (!closed.listen(QHostAddress::LocalHost))
            ADD_FAILURE() << "no free port";
        const quint16 port = closed.serverPort();
        closed.close();
        return QUrl(u"https://127.0.0.1:%1%2"_s.arg(port).arg(path));
    }

    CheckerHarness harness;
    LoopbackHttpsServer &server = harness.server;
    UpdateChecker &checker = harness.checker;
    CheckContext context = harness.emptyContext();
    SigningKey key;
};

TEST_F(CheckApp, SetappAppGetsOnlyTheManagedRecord)
{
    const struct {
        UpdateSource source;
        QString caskVersion;
        std::optional<QString> managedNewerVersion;
    } cases[] = {
        {UpdateSource::macAppStore, u"2.3"_s, u"2.3"_s},
        {UpdateSource::sparkle, u"2.3"_s, u"2.3"_s},
        {UpdateSource::sparkle, u"2.0"_s, std::nullopt},
    };
    server.route(u"/appcast.xml"_s, LoopbackResponse(200, appcastOffering(u"9.0"_s)));
    for (const auto &c : cases) {
        SCOPED_TRACE((sourceName(c.source) + u" cask "_s + c.caskVersion).toStdString());
        InstalledApp app = tool(u"2.1"_s, c.source);
        app.bundleIdentifier = u"com.example.Tool-setapp"_s;
        app.feedURL = server.url(u"/appcast.xml"_s);
        context.catalog = catalogueOf(toolCask(c.caskVersion));
        context.appStore.entries.insert(app.bundleIdentifier, macListing(u"9.0"_s));

        const AppRecord record = check(app);
        EXPECT_EQ(record.managedNewerVersion, c.managedNewerVersion);
        EXPECT_EQ(record.app.source, c.source);
        EXPECT_EQ(record.app.feedURL, app.feedURL);
        EXPECT_FALSE(record.update);
        EXPECT_FALSE(record.checkFailed);
        EXPECT_FALSE(record.blocked);
        EXPECT_FALSE(record.unsignedDownload);
    }
    EXPECT_TRUE(requestedPaths().isEmpty());
}

TEST_F(CheckApp, AppStoreAppIsDecidedByTheStoreAlone)
{
    server.route(u"/appcast.xml"_s, LoopbackResponse(200, appcastOffering(u"9.0"_s)));
    server.route(u"/electron/latest-mac.yml"_s, LoopbackResponse(200, "version: 9.0.0\n"));
    useSources(QJsonObject{{toolID, QJsonObject{{u"github"_s, u"acme/tool"_s}}}});
    context.catalog = catalogueOf(toolCask(u"9.0"_s));
    context.installedCasks = {{localToolCask(u"9.0"_s)}, true};
    context.outdatedCasks.insert(u"tool"_s, {u"tool"_s, u"2.0"_s, u"9.0"_s});

    InstalledApp app = tool(u"2.0"_s, UpdateSource::macAppStore,
                            {{u"app-update.yml"_s, electronSettings(server.url(u"/electron"_s))}});
    app.feedURL = server.url(u"/appcast.xml"_s);
    const qsizetype before = server.requests().size();

    context.appStore.entries.insert(toolID, macListing(u"2.1"_s));
    const AppRecord offered = check(app);
    ASSERT_TRUE(offered.update);
    EXPECT_EQ(offered.update->via, UpdateSource::macAppStore);
    EXPECT_EQ(offered.update->shortVersion, u"2.1"_s);
    EXPECT_EQ(offered.app.source, UpdateSource::macAppStore);

    context.appStore.entries.clear();
    context.appStore.failed.insert(toolID);
    const AppRecord failed = check(app);
    EXPECT_FALSE(failed.update);
    EXPECT_EQ(failed.checkFailed, true);
    EXPECT_EQ(failed.app.source, UpdateSource::macAppStore);

    EXPECT_EQ(requestedPaths().mid(before), QStringList());
}

TEST_F(CheckApp, LocalCaskDecidesUnlessTheAppUpdatesItself)
{
    server.route(u"/appcast.xml"_s, LoopbackResponse(200, appcastOffering(u"3.0"_s)));
    server.route(u"/electron/latest-mac.yml"_s, LoopbackResponse(200, "version: 3.0.0\n"));
    server.route(u"/tauri/2.0"_s, LoopbackResponse(204));
    useSources(QJsonObject{{toolID, tauriEntry()}});

    const struct {
        bool caskAutoUpdates;
        UpdateSource source; // also the offer's
        QStringList requested;
    } cases[] = {
        {false, UpdateSource::homebrew, {}},
        {true, UpdateSource::sparkle, {u"/appcast.xml"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caskAutoUpdates ? "cask says the app updates itself" : "cask keeps the app current");
        const qsizetype before = server.requests().size();
        context.installedCasks = {{localToolCask(u"2.5"_s, c.caskAutoUpdates)}, true};
        InstalledApp app = tool(u"2.0"_s, UpdateSource::sparkle,
                                {{u"app-update.yml"_s, electronSettings(server.url(u"/electron"_s))}});
        app.feedURL = server.url(u"/appcast.xml"_s);

        const AppRecord record = check(app);
        EXPECT_EQ(sourceName(record.app.source), sourceName(c.source));
        ASSERT_TRUE(record.update);
        EXPECT_EQ(record.update->via, c.source);
        const QStringList feeds =
            requestedPaths().mid(before).filter(QRegularExpression(u"^/(appcast|electron|tauri)"_s));
        EXPECT_EQ(feeds, c.requested);
    }
}

TEST_F(CheckApp, SourcesListFeedServesOnlyAppsWithoutFeedOrCask)
{
    server.route(u"/listed.xml"_s, LoopbackResponse(200, appcastOffering(u"3.0"_s)));
    server.route(u"/own.xml"_s, LoopbackResponse(200, appcastOffering(u"2.0"_s)));
    const QUrl listed = server.url(u"/listed.xml"_s);
    useSources(QJsonObject{{toolID, QJsonObject{{u"feed"_s, listed.toString()}}}});

    const struct {
        const char *name;
        std::optional<QUrl> ownFeed;
        bool localCask;
        std::optional<QUrl> recordedFeed;
        std::optional<QString> offered;
    } cases[] = {
        {"no feed, no cask", std::nullopt, false, listed, u"3.0"_s},
        {"own feed", server.url(u"/own.xml"_s), false, server.url(u"/own.xml"_s), std::nullopt},
        {"local cask", std::nullopt, true, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        context.installedCasks = {};
        if (c.localCask)
            context.installedCasks = {{localToolCask(u"2.0"_s)}, true};
        InstalledApp app = tool(u"2.0"_s, UpdateSource::unknown);
        app.feedURL = c.ownFeed;

        const AppRecord record = check(app);
        EXPECT_EQ(record.app.feedURL, c.recordedFeed);
        EXPECT_EQ(record.update ? std::optional<QString>(record.update->shortVersion) : std::nullopt, c.offered);
        EXPECT_FALSE(record.checkFailed);
    }
    EXPECT_EQ(requestedPaths().count(u"/listed.xml"_s), 1);
    EXPECT_EQ(requestedPaths().count(u"/own.xml"_s), 1);
}

TEST_F(CheckApp, AppcastWithoutAnAnswerPassesToHomebrewNotToOtherFeeds)
{
    useSources(QJsonObject{{toolID, tauriEntry()}});
    server.route(u"/electron/latest-mac.yml"_s, LoopbackResponse(200, "version: 3.0.0\n"));
    server.route(u"/tauri/2.0"_s, LoopbackResponse(204));

    const struct {
        const char *name;
        LoopbackResponse feed;
        bool catalogueCask;
        UpdateSource source;
    } cases[] = {
        {"missing feed", LoopbackResponse(404), true, UpdateSource::homebrew},
        {"not an appcast", LoopbackResponse(200, "<!doctype html><html><body>Welcome</body></html>"), true,
         UpdateSource::homebrew},
        {"missing feed, no cask", LoopbackResponse(404), false, UpdateSource::unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        context.catalog = c.catalogueCask ? catalogueOf(toolCask(u"3.0"_s)) : HomebrewCatalog();
        server.route(u"/appcast.xml"_s, c.feed);
        const qsizetype before = server.requests().size();
        InstalledApp app = tool(u"2.0"_s, UpdateSource::sparkle,
                                {{u"app-update.yml"_s, electronSettings(server.url(u"/electron"_s))}});
        app.feedURL = server.url(u"/appcast.xml"_s);

        const AppRecord record = check(app);
        EXPECT_EQ(sourceName(record.app.source), sourceName(c.source));
        EXPECT_EQ(record.update.has_value(), c.catalogueCask);
        if (record.update) {
            EXPECT_EQ(record.update->via, UpdateSource::homebrew);
            EXPECT_EQ(record.update->shortVersion, u"3.0"_s);
        }
        EXPECT_EQ(requestedPaths().mid(before), QStringList{u"/appcast.xml"_s});
    }
}

TEST_F(CheckApp, AppcastOfflineOrInTroubleEndsTheCheckAsFailed)
{
    useSources(QJsonObject{{toolID, QJsonObject{{u"github"_s, u"acme/tool"_s}}}});
    context.catalog = catalogueOf(toolCask(u"3.0"_s));
    server.route(u"/appcast.xml"_s, LoopbackResponse(503));

    const struct {
        const char *name;
        QUrl feed;
        QStringList requested;
    } cases[] = {
        {"offline", closedPortURL(u"/appcast.xml"_s), {}},
        {"server trouble", server.url(u"/appcast.xml"_s), {u"/appcast.xml"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = server.requests().size();
        InstalledApp app = tool(u"2.0"_s, UpdateSource::unknown);
        app.feedURL = c.feed;

        const AppRecord record = check(app);
        EXPECT_EQ(record.checkFailed, true);
        EXPECT_FALSE(record.update);
        EXPECT_EQ(sourceName(record.app.source), u"sparkle"_s);
        EXPECT_EQ(requestedPaths().mid(before), c.requested);
    }
}

TEST_F(CheckApp, WithoutHomebrewNoCaskSpeaksForTheApp)
{
    // The local cask would decide the app; the receipt would match a catalogue cask too.
    HomebrewCatalog::Entry cask = toolCask(u"3.0"_s, true);
    cask.appFiles.clear();
    context.catalog.byBundleID.insert(toolID.toLower(), cask);
    context.catalog.byBundleID.insert(u"com.example.tool.pkg"_s, cask);
    context.catalog.isFresh = true;
    context.installedCasks = {{localToolCask(u"3.0"_s)}, true};
    context.receipts.insert(toolID, PackageReceipts::Receipt{u"com.example.tool.pkg"_s, u"2.0"_s});

    const struct {
        bool checkHomebrew;
        UpdateSource source;
        QStringList requested;
    } cases[] = {
        {true, UpdateSource::homebrew, {}},
        {false, UpdateSource::selfUpdating, {u"/electron/latest-mac.yml"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.checkHomebrew ? "Homebrew on" : "Homebrew off");
        checker.checkHomebrew = c.checkHomebrew;
        const qsizetype before = server.requests().size();
        const InstalledApp app = tool(u"2.0"_s, UpdateSource::unknown,
                                      {{u"app-update.yml"_s, electronSettings(server.url(u"/electron"_s))}});

        const AppRecord record = check(app);
        EXPECT_EQ(sourceName(record.app.source), sourceName(c.source));
        EXPECT_EQ(requestedPaths().mid(before), c.requested);
        if (!c.checkHomebrew) {
            EXPECT_FALSE(record.update);
            EXPECT_FALSE(record.matchedByReceipt);
            EXPECT_FALSE(record.checkFailed);
        }
    }
}

TEST_F(CheckApp, UnsettledAppEndsUnknownOrSelfUpdating)
{
    server.route(u"/appcast.xml"_s, LoopbackResponse(404));
    const struct {
        const char *name;
        std::optional<bool> caskAutoUpdates; // nullopt: no cask for the identifier
        UpdateSource source;
    } cases[] = {
        {"no cask", std::nullopt, UpdateSource::unknown},
        {"cask leaves updates to Homebrew", false, UpdateSource::unknown},
        {"cask says the app updates itself", true, UpdateSource::selfUpdating},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        context.catalog = {};
        if (c.caskAutoUpdates) {
            // Known only by identifier, so no Homebrew branch takes it.
            HomebrewCatalog::Entry cask = toolCask(u"9.0"_s, *c.caskAutoUpdates);
            context.catalog.byBundleID.insert(toolID.toLower(), cask);
        }
        InstalledApp app = tool(u"2.0"_s, UpdateSource::sparkle);
        app.feedURL = server.url(u"/appcast.xml"_s);

        const AppRecord record = check(app);
        EXPECT_EQ(sourceName(record.app.source), sourceName(c.source));
        EXPECT_EQ(record.app.feedURL, app.feedURL);
        EXPECT_FALSE(record.update);
        EXPECT_FALSE(record.checkFailed);
        EXPECT_FALSE(record.managedNewerVersion);
    }
}

TEST_F(CheckApp, UnavailableGitHubFeedFailsOnlyGitHubAndUnknownApps)
{
    useSources(QJsonObject{{toolID, QJsonObject{{u"github"_s, u"acme/tool"_s}}}});
    server.route(u"/acme/tool/releases.atom"_s, LoopbackResponse(500));
    const struct {
        UpdateSource installed;
        std::optional<bool> checkFailed;
        UpdateSource recorded;
    } cases[] = {
        {UpdateSource::github, true, UpdateSource::github},
        {UpdateSource::unknown, true, UpdateSource::github},
        {UpdateSource::electronFeed, std::nullopt, UpdateSource::electronFeed},
        {UpdateSource::tauriFeed, std::nullopt, UpdateSource::tauriFeed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(sourceName(c.installed).toStdString());
        const qsizetype before = server.requests().size();
        const AppRecord record = check(tool(u"2.0"_s, c.installed));
        EXPECT_EQ(record.checkFailed, c.checkFailed);
        EXPECT_FALSE(record.update);
        EXPECT_EQ(sourceName(record.app.source), sourceName(c.recorded));
        EXPECT_EQ(requestedPaths().mid(before), QStringList{u"/acme/tool/releases.atom"_s});
    }
}

TEST_F(CheckApp, CaskMismatchSkipsHomebrewAndLendsItsLinksToGitHub)
{
    // A beta that its self-updating cask has not caught up with.
    useSources(QJsonObject{{toolID, QJsonObject{{u"github"_s, u"listed/tool"_s}}}});
    LocalBrewScanner::InstalledCask cask = localToolCask(u"2.9"_s, true);
    cask.homepage = QUrl(u"https://github.com/caskhome/tool"_s);
    context.installedCasks = {{cask}, true};

    const struct {
        bool followBetaChannels;
        UpdateSource source;
        QStringList requested;
    } cases[] = {
        {true, UpdateSource::unknown, {u"/caskhome/tool/releases.atom"_s}},
        {false, UpdateSource::homebrew, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.followBetaChannels ? "following betas" : "not following betas");
        checker.followBetaChannels = c.followBetaChannels;
        const qsizetype before = server.requests().size();
        const AppRecord record = check(tool(u"3.0-beta2"_s, UpdateSource::unknown));
        EXPECT_EQ(sourceName(record.app.source), sourceName(c.source));
        EXPECT_EQ(requestedPaths().mid(before).filter(u"releases.atom"_s), c.requested);
    }
}

TEST_F(CheckApp, ElectronAppWithoutUsableFeedPassesToTauri)
{
    useSources(QJsonObject{{toolID, tauriEntry()}});
    server.route(u"/tauri/2.0"_s, LoopbackResponse(204));
    const QByteArray settings = electronSettings(server.url(u"/electron"_s));
    const QString feed = u"/electron/latest-mac.yml"_s;
    const struct {
        const char *name;
        std::optional<QByteArray> settings; // nullopt: no app-update.yml
        LoopbackResponse feed;
        QStringList requested;
    } cases[] = {
        {"feed missing", settings, LoopbackResponse(404), {feed, u"/tauri/2.0"_s}},
        {"newer version without files",
         settings,
         LoopbackResponse(200, "version: 3.0.0\nfiles: []\n"),
         {feed, u"/tauri/2.0"_s}},
        {"no settings file", std::nullopt, LoopbackResponse(200, "version: 3.0.0\n"), {u"/tauri/2.0"_s}},
        {"settings not UTF-8",
         settings + "name: \xff\xfe\n",
         LoopbackResponse(200, "version: 3.0.0\n"),
         {u"/tauri/2.0"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.route(feed, c.feed);
        const qsizetype before = server.requests().size();
        QMap<QString, QByteArray> resources;
        if (c.settings)
            resources.insert(u"app-update.yml"_s, *c.settings);
        const InstalledApp app = tool(u"2.0"_s, UpdateSource::electronFeed, resources);

        const AppRecord record = check(app);
        EXPECT_EQ(sourceName(record.app.source), u"tauriFeed"_s);
        EXPECT_FALSE(record.update);
        EXPECT_FALSE(record.checkFailed);
        EXPECT_EQ(requestedPaths().mid(before), c.requested);
    }
}

} // namespace
