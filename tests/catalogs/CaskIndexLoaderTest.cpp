#include "catalogs/CaskIndexLoader.h"
#include "catalogs/HomebrewCatalog.h"

#include "catalogs/CatalogsLog.h"
#include "core/Log.h"
#include "core/NetworkHttpClient.h"
#include "feeds/FeedSession.h"
#include "platform/UserFolders.h"
#include "support/FakeClock.h"
#include "support/FakeHttpClient.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpsServer.h"
#include "support/Printers.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <stop_token>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QByteArray cachedIndex = R"([{"token":"cached","version":"1.0"}])";
const QByteArray remoteIndex = R"([{"token":"remote","version":"2.0"}])";

class CaskIndexLoaderTest : public ::testing::Test
{
protected:
    QString cachePath() const { return m_folders.caches() + u"/casks.json"_s; }

    // The cached copy, dated `age` before the clock's now.
    void writeCache(const QByteArray &bytes, std::chrono::seconds age)
    {
        QDir().mkpath(m_folders.caches());
        QFile file(cachePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        // Written out first, or the flush on closing would date the file again.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(m_clock.now().addSecs(-age.count()), QFileDevice::FileModificationTime));
    }

    QByteArray readCache() const { return test::readFile(cachePath()); }

    void serve(int status, const QByteArray &body)
    {
        m_server.route(u"/api/cask.json"_s, test::LoopbackResponse(status, body));
    }

    CaskIndexLoader::LoadedIndex load(bool force)
    {
        const CaskIndexLoader loader(m_client, m_clock, m_folders, u"127.0.0.1:%1"_s.arg(m_server.port()));
        return QCoro::waitFor(loader.load(force));
    }

    static QString firstToken(const CaskIndexLoader::LoadedIndex &loaded)
    {
        return loaded.index && !loaded.index->casks.empty() ? loaded.index->casks[0].token : QString();
    }

    test::LoopbackHttpsServer m_server;
    NetworkHttpClient m_client{{test::LoopbackHttpsServer::authority()}};
    test::FakeClock m_clock;
    UserFolders m_folders;
};

} // namespace

TEST(CaskIndexLoader, AsksForTheIndexPathOnTheConfiguredHost)
{
    test::FakeClock clock;
    NetworkHttpClient client;
    UserFolders folders;
    EXPECT_EQ(CaskIndexLoader(client, clock, folders).caskIndexUrl(),
              QUrl(u"https://formulae.brew.sh/api/cask.json"_s));
    EXPECT_EQ(CaskIndexLoader(client, clock, folders, u"mirror.test:8443"_s).caskIndexUrl(),
              QUrl(u"https://mirror.test:8443/api/cask.json"_s));
    EXPECT_TRUE(CaskIndexLoader(client, clock, folders).cachePath().endsWith(u"/Quillmoss/casks.json"_s));
}

TEST(CaskIndexLoader, DownloadIsBoundedLikeAFeedAndCarriesTheCancellation)
{
    test::FakeClock clock;
    test::FakeHttpClient client;
    client.routePrefix(u"https://"_s, test::FakeHttpResponse(200, remoteIndex));
    UserFolders folders;
    const CaskIndexLoader loader(client, clock, folders);
    std::stop_source stop;

    EXPECT_TRUE(QCoro::waitFor(loader.load(true, std::nullopt, stop.get_token())).index);
    ASSERT_EQ(client.requests().size(), 1);
    const HttpRequest &sent = client.requests()[0];
    // A byte at least every 30 s, as the largest document asked for needs, but no longer in all
    // than any feed.
    EXPECT_EQ(sent.idleTimeout, 30s);
    EXPECT_EQ(sent.totalTimeout, FeedSession::totalTimeout);
    stop.request_stop();
    EXPECT_TRUE(sent.cancel.stop_requested());
}

TEST_F(CaskIndexLoaderTest, CancelledLoadAsksNothingAndReadsNothing)
{
    writeCache(cachedIndex, 1h);
    serve(200, remoteIndex);
    std::stop_source stop;
    stop.request_stop();
    const CaskIndexLoader loader(m_client, m_clock, m_folders, u"127.0.0.1:%1"_s.arg(m_server.port()));

    // Neither the young copy nor a second, forced attempt is read once the check is cancelled.
    EXPECT_FALSE(QCoro::waitFor(loader.load(false, std::nullopt, stop.get_token())).index);
    EXPECT_FALSE(QCoro::waitFor(loader.load(true, std::nullopt, stop.get_token())).index);
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_EQ(readCache(), cachedIndex);

    const HomebrewCatalog catalog =
        QCoro::waitFor(HomebrewCatalog::load(loader, std::nullopt, false, {14, 6, 1}, true, stop.get_token()));
    EXPECT_FALSE(catalog.isReadable);
}

TEST_F(CaskIndexLoaderTest, CacheIsFreshJustUnderSixHours)
{
    serve(200, remoteIndex);
    struct Case {
        std::chrono::seconds age;
        QString token;
        int requests;
    };
    const Case cases[] = {{21'599s, u"cached"_s, 0}, {-3600s, u"cached"_s, 0}, {21'600s, u"remote"_s, 1}};
    int requestsBefore = 0;
    for (const Case &c : cases) {
        writeCache(cachedIndex, c.age);
        const CaskIndexLoader::LoadedIndex loaded = load(false);
        EXPECT_EQ(firstToken(loaded), c.token) << c.age.count();
        EXPECT_TRUE(loaded.isFresh) << c.age.count();
        EXPECT_EQ(m_server.requests().size() - requestsBefore, c.requests) << c.age.count();
        requestsBefore = int(m_server.requests().size());
    }
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(m_server.requests()[0].headers.value("User-Agent"), "Quillmoss/1.0");
    EXPECT_EQ(readCache(), remoteIndex);
}

TEST_F(CaskIndexLoaderTest, ForcedLoadDownloadsAndRewritesAYoungCache)
{
    writeCache(cachedIndex, 60s);
    serve(200, remoteIndex);

    const CaskIndexLoader::LoadedIndex loaded = load(true);

    EXPECT_EQ(firstToken(loaded), u"remote"_s);
    EXPECT_TRUE(loaded.isFresh);
    EXPECT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(readCache(), remoteIndex);
}

TEST_F(CaskIndexLoaderTest, FailedOrUnreadableDownloadFallsBackToTheStaleCache)
{
    struct Case {
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {304, {}},
        {404, "not found"},
        {500, "oops"},
        {200, "<html><body>Sign in to continue</body></html>"},
        {200, remoteIndex.left(remoteIndex.size() - 3)},
    };
    for (const Case &c : cases) {
        writeCache(cachedIndex, 7h);
        serve(c.status, c.body);
        const CaskIndexLoader::LoadedIndex loaded = load(false);
        EXPECT_EQ(firstToken(loaded), u"cached"_s) << c.status << c.body.constData();
        EXPECT_FALSE(loaded.isFresh) << c.status;
        // The last good copy stays in place.
        EXPECT_EQ(readCache(), cachedIndex) << c.status << c.body.constData();
    }
}

TEST_F(CaskIndexLoaderTest, OfflineWithoutACacheGivesNothing)
{
    serve(503, {});
    const CaskIndexLoader::LoadedIndex loaded = load(false);
    EXPECT_FALSE(loaded.index);
    EXPECT_FALSE(loaded.isFresh);
    EXPECT_FALSE(QFileInfo::exists(cachePath()));
}

TEST_F(CaskIndexLoaderTest, UnreadableYoungCacheIsReplacedByAForcedDownload)
{
    writeCache("this is not JSON", 60s);
    serve(200, remoteIndex);

    const CaskIndexLoader::LoadedIndex loaded = load(false);

    EXPECT_EQ(firstToken(loaded), u"remote"_s);
    EXPECT_TRUE(loaded.isFresh);
    EXPECT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(readCache(), remoteIndex);
}

TEST_F(CaskIndexLoaderTest, UnreadableCacheWhileOfflineStaysUnreadableAndStale)
{
    writeCache("this is not JSON", 60s);
    serve(500, {});

    const CaskIndexLoader::LoadedIndex loaded = load(false);

    EXPECT_FALSE(loaded.index);
    EXPECT_FALSE(loaded.isFresh);
    EXPECT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(readCache(), "this is not JSON");
}

// Each failure that leaves the loader with less than it asked for is said once, with its reason.
TEST_F(CaskIndexLoaderTest, SwallowedFailuresAreLoggedOnceWithTheirReason)
{
    struct Case {
        const char *what;
        bool cacheFolderBlocked;
        int status;
        bool indexLoaded;
        const char16_t *logged;
    };
    const Case cases[] = {
        // The download is used, but a file stands where the cache folder would go.
        {"copy not kept", true, 200, true, u"could not keep the cask index:"},
        {"server error", false, 500, false, u"answered with status 500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_folders.caches()).removeRecursively();
        QFile::remove(m_folders.caches());
        if (c.cacheFolderBlocked) {
            QDir().mkpath(QFileInfo(m_folders.caches()).path());
            QFile blocker(m_folders.caches());
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        serve(c.status, remoteIndex);

        const test::LogCapture log;
        const CaskIndexLoader::LoadedIndex loaded = load(false);

        EXPECT_EQ(loaded.index.has_value(), c.indexLoaded);
        qsizetype warnings = 0;
        for (const test::LogLine &line : log.lines())
            warnings += line.level == QtWarningMsg && line.category.startsWith(QLatin1String(logSubsystem)) ? 1 : 0;
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(log.contains(lcHomebrew(), QtWarningMsg, c.logged));
    }
    QFile::remove(m_folders.caches());
}

TEST_F(CaskIndexLoaderTest, FirstDownloadCreatesTheCacheFolder)
{
    ASSERT_FALSE(QFileInfo::exists(m_folders.caches()));
    serve(200, remoteIndex);

    const CaskIndexLoader::LoadedIndex loaded = load(false);

    EXPECT_EQ(firstToken(loaded), u"remote"_s);
    EXPECT_EQ(readCache(), remoteIndex);
}

TEST_F(CaskIndexLoaderTest, CatalogueLoadsOnlyTheCasksThatConcernTheMac)
{
    serve(200, R"([{"token":"wanted","version":"3.0","artifacts":[{"app":["Wanted.app"]}]},
                   {"token":"other","version":"1.0","artifacts":[{"app":["Other.app"]}]}])");
    const CaskIndexLoader loader(m_client, m_clock, m_folders, u"127.0.0.1:%1"_s.arg(m_server.port()));

    const HomebrewCatalog catalog =
        QCoro::waitFor(HomebrewCatalog::load(loader, QSet<QString>{u"wanted.app"_s}, false, {14, 6, 1}, true));
    EXPECT_TRUE(catalog.isFresh);
    EXPECT_TRUE(catalog.isReadable);
    EXPECT_EQ(catalog.byToken.keys(), QStringList{u"wanted"_s});
    // The whole document is kept for the next scan, which may concern other casks.
    EXPECT_TRUE(readCache().contains("\"other\""));
}

TEST_F(CaskIndexLoaderTest, CatalogueIsEmptyAndUnreadableWithoutAnIndex)
{
    serve(200, "<html>portal</html>");
    const CaskIndexLoader loader(m_client, m_clock, m_folders, u"127.0.0.1:%1"_s.arg(m_server.port()));

    const HomebrewCatalog catalog =
        QCoro::waitFor(HomebrewCatalog::load(loader, std::nullopt, false, {14, 6, 1}, true));
    EXPECT_FALSE(catalog.isFresh);
    EXPECT_FALSE(catalog.isReadable);
    EXPECT_TRUE(catalog.byToken.isEmpty());
}
