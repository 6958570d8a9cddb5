#include "support/SampleFeeds.h"
#include "catalogs/CaskIndexLoader.h"
#include "catalogs/HomebrewCatalog.h"
#include "catalogs/MASCatalog.h"
#include "core/Clock.h"
#include "core/HttpResponse.h"
#include "core/NetworkHttpClient.h"
#include "feeds/AppcastFetcher.h"
#include "feeds/ElectronFeed.h"
#include "feeds/FeedSession.h"
#include "feeds/GitHubReleaseLookup.h"
#include "feeds/SourcesList.h"
#include "feeds/TauriFeed.h"
#include "platform/SystemFacts.h"
#include "platform/UserFolders.h"
#include "records/AppScanner.h"
#include "support/Await.h"
#include "support/Printers.h"
#include "support/SampleMac.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <variant>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// The sample Mac written against a running feed server, and a client that trusts it.
class SampleFeedsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto mac = test::SampleMac::write(test::testRoot() + u"/sample"_s, m_feeds.origin());
        ASSERT_TRUE(mac);
        const AppScanner::Scanner scanner(SystemPaths(mac->systemRoot), mac->home, {});
        m_apps = scanner.scanAll(false);
    }

    InstalledApp app(const QString &identifier) const
    {
        for (const InstalledApp &app : m_apps) {
            if (app.bundleIdentifier == identifier)
                return app;
        }
        ADD_FAILURE() << "the sample Mac has no " << identifier.toStdString();
        return {};
    }

    SourcesList sources(const QString &publicKey)
    {
        SourcesList list(m_client, Clock::system(), m_folders, publicKey, m_feeds.sourcesListUrl());
        QCoro::waitFor(list.load(true));
        return list;
    }

    QByteArray get(const QUrl &url)
    {
        const auto answer = test::settle(m_client.fetch(m_session.get(url)));
        return answer ? answer.value().body : QByteArray();
    }

    test::SampleFeeds m_feeds;
    NetworkHttpClient m_client{{test::LoopbackHttpsServer::authority()}};
    SystemFacts m_facts;
    FeedSession m_session{m_client, m_facts};
    UserFolders m_folders;
    QList<InstalledApp> m_apps;
};

TEST_F(SampleFeedsTest, AppcastsNamedByTheAppsOfferWhatTheyPublish)
{
    const struct {
        QString identifier;
        QString offered;
    } cases[] = {{u"com.example.notekeeper"_s, u"2.1"_s}, {u"com.example.syncagent"_s, u"4.2"_s}};
    for (const auto &c : cases) {
        const InstalledApp sample = app(c.identifier);
        ASSERT_TRUE(sample.feedURL) << c.identifier.toStdString();
        const auto selection = test::settle(
            AppcastFetcher::fetch(m_session, *sample.feedURL, {15, 1, 0}, std::nullopt, sample.buildVersion));
        ASSERT_TRUE(selection) << c.identifier.toStdString();
        ASSERT_TRUE(selection.value().update) << c.identifier.toStdString();
        EXPECT_EQ(selection.value().update->shortVersion, c.offered);
    }
}

TEST_F(SampleFeedsTest, ElectronAppNamesAFeedWithADownloadForEitherProcessor)
{
    QFile updater(app(u"com.example.slate"_s).path.toLocalFile() + u"/Contents/Resources/app-update.yml"_s);
    ASSERT_TRUE(updater.open(QIODevice::ReadOnly));
    const auto feedURL = ElectronFeed::feedURL(QString::fromUtf8(updater.readAll()));
    ASSERT_TRUE(feedURL);
    EXPECT_EQ(feedURL->host(), u"127.0.0.1"_s);
    const QString feed = QString::fromUtf8(get(*feedURL));
    for (const bool appleSilicon : {true, false}) {
        const auto release = ElectronFeed::release(feed, *feedURL, appleSilicon);
        ASSERT_TRUE(release) << appleSilicon;
        EXPECT_EQ(release->version, u"0.9.0"_s);
        EXPECT_TRUE(release->downloadURL.fileName().contains(appleSilicon ? u"arm64"_s : u"x64"_s));
    }
}

TEST_F(SampleFeedsTest, SignedSourcesListLeadsToAnAppcastATauriEndpointAndAProject)
{
    EXPECT_TRUE(sources(QString::fromLatin1(QByteArray(32, 'k').toBase64())).entries().isEmpty())
        << "a list that does not verify must not be used";

    const SourcesList list = sources(m_feeds.sourcesPublicKey());
    EXPECT_EQ(list.feedURL(u"com.example.mapmaker"_s), m_feeds.origin().resolved(QUrl(u"/mapmaker/appcast.xml"_s)));
    EXPECT_EQ(list.gitHubURL(u"com.example.consoletool"_s), QUrl(u"https://github.com/example/consoletool"_s));

    const auto tauri = list.tauriConfiguration(u"com.example.tauripad"_s);
    ASSERT_TRUE(tauri);
    const InstalledApp tauripad = app(u"com.example.tauripad"_s);
    const TauriFeed::Answer answer = QCoro::waitFor(
        TauriFeed::fetch(*tauri, tauripad.shortVersion, true, m_client, GitHubCatalog::isPrereleaseName));
    const auto *release = std::get_if<TauriFeed::Release>(&answer);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->version, u"2.1.0"_s);
    EXPECT_TRUE(release->downloadURL.path().endsWith(u"aarch64.app.tar.gz"_s));
}

TEST_F(SampleFeedsTest, GitHubProjectFoundInTheBundleOffersItsNewerRelease)
{
    const InstalledApp chatter = app(u"com.example.chatter"_s);
    const auto repository = GitHubCatalog::repository(chatter, {});
    ASSERT_TRUE(repository);
    GitHubCatalog::ReleaseQuery query{repository->owner, repository->repo, chatter.name, chatter.shortVersion,
                                      chatter.buildVersion};
    const GitHubCatalog::Answer answer =
        QCoro::waitFor(GitHubCatalog::latestRelease(query, m_session, m_feeds.gitHubOrigin()));
    const auto *release = std::get_if<GitHubCatalog::Release>(&answer);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->version, u"1.43.0"_s);
    ASSERT_TRUE(release->downloadURL);
    EXPECT_EQ(release->downloadURL->fileName(), u"Chatter-1.43.0-universal.dmg"_s);
    EXPECT_FALSE(release->isPrerelease);
}

TEST_F(SampleFeedsTest, CaskIndexAndStoreLookupsDescribeTheSampleApps)
{
    const CaskIndexLoader loader(m_client, Clock::system(), m_folders, m_feeds.caskIndexHost());
    const CaskIndexLoader::LoadedIndex loaded = QCoro::waitFor(loader.load(true));
    ASSERT_TRUE(loaded.index);
    const HomebrewCatalog catalog = HomebrewCatalog::build(*loaded.index, std::nullopt, {15, 1, 0}, true);
    const auto sketchpad = catalog.entryForToken(u"sketchpad"_s);
    ASSERT_TRUE(sketchpad);
    EXPECT_EQ(sketchpad->version, u"5.2"_s);
    EXPECT_EQ(sketchpad->appFiles, QStringList{u"Sketchpad.app"_s});
    EXPECT_TRUE(catalog.entryForBundleID(u"com.example.timekeep"_s));

    const MASCatalog::Settings store{m_feeds.appStoreLookupUrl(), m_feeds.appStorePageOrigin(), std::nullopt};
    const MASCatalog::Lookups lookups = QCoro::waitFor(MASCatalog::lookupAll(
        {u"com.example.storewriter"_s, u"com.example.pocketgame"_s, u"com.example.notekeeper"_s}, m_session, store));
    EXPECT_TRUE(lookups.failed.isEmpty());
    ASSERT_EQ(lookups.entries.size(), 2) << "an app the store does not know has no entry";
    const MASCatalog::Entry storewriter = lookups.entries.value(u"com.example.storewriter"_s);
    EXPECT_EQ(storewriter.version, u"7.2"_s);
    EXPECT_TRUE(storewriter.isMacListing);
    const MASCatalog::Entry pocketgame = lookups.entries.value(u"com.example.pocketgame"_s);
    EXPECT_EQ(pocketgame.version, u"3.3"_s);
    EXPECT_FALSE(pocketgame.isMacListing);
    EXPECT_TRUE(pocketgame.supportsMac);
}

} // namespace
