#include "catalogs/CaskIndexLoader.h"
#include "checker/CheckerServices.h"
#include "checker/UpdateChecker.h"
#include "core/Clock.h"
#include "core/NetworkHttpClient.h"
#include "feeds/AppcastFetcher.h"
#include "feeds/AppcastTestFeeds.h"
#include "feeds/FeedSession.h"
#include "feeds/SourcesList.h"
#include "platform/SystemFacts.h"
#include "platform/SystemPaths.h"
#include "platform/UserFolders.h"
#include "records/AppScanner.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/CountingHttpClient.h"
#include "support/Eventually.h"
#include "support/FakeTools.h"
#include "support/LoopbackHttpsServer.h"
#include "support/ParseLimits.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace quillmoss {
namespace {

using namespace Qt::StringLiterals;
using Progress = QList<std::pair<int, int>>;

// An appcast whose only release is the installed one: the check settles without an update.
const QByteArray currentAppcast =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<rss version=\"2.0\" xmlns:sparkle=\"https://example.com/xml-namespaces/appcast\"><channel><item>"
    "<sparkle:version>1.0</sparkle:version><sparkle:shortVersionString>1.0</sparkle:shortVersionString>"
    "<enclosure url=\"https://127.0.0.1:1/App.zip\" length=\"5\"/></item></channel></rss>\n";

// Holds every feed request at the server until the test lets it go, so the test sees how
// many checks are running: a check in flight is a request held here.
class FeedGate
{
public:
    // On a server thread.
    void hold(int app)
    {
        std::unique_lock lock(m_mutex);
        m_arrived.append(app);
        m_maxHeld = std::max(m_maxHeld, ++m_held);
        m_changed.wait(lock, [&] { return m_open || m_released.contains(app); });
        --m_held;
    }

    // Lets the latest held request go, so the checks finish in another order than they began.
    void releaseNewest()
    {
        std::lock_guard lock(m_mutex);
        for (auto app = m_arrived.crbegin(); app != m_arrived.crend(); ++app) {
            if (!m_released.contains(*app)) {
                m_released.insert(*app);
                break;
            }
        }
        m_changed.notify_all();
    }

    void openAll()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    qsizetype arrived() const
    {
        std::lock_guard lock(m_mutex);
        return m_arrived.size();
    }

    int maxHeld() const
    {
        std::lock_guard lock(m_mutex);
        return m_maxHeld;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QList<int> m_arrived;
    QSet<int> m_released;
    int m_held = 0;
    int m_maxHeld = 0;
    bool m_open = false;
};

// This test's child processes, started or not yet running their program, until reaped.
int childProcesses()
{
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    int count = 0;
    for (const QString &pid : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // "pid (name) state ppid ...": the name may hold anything, so read from its end.
        const QByteArray stat = test::readFile(u"/proc/"_s + pid + u"/stat"_s);
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self)
            ++count;
    }
    return count;
}

class FullCheck : public ::testing::Test
{
protected:
    FullCheck()
    {
        QDir().mkpath(applications());
        facts.setMacOSVersion(u"15.0"_s);
        facts.setMachine(u"x86_64"_s);
        paths.setToolPath(Tool::Pkgutil, tools.add(u"pkgutil"_s));
        paths.setToolPath(Tool::Brew, tools.add(u"brew"_s));
        checker.metadataSession = &session;
        checker.gitHubOrigin = server.url(u""_s);
        checker.appStore.lookupURL = server.url(u"/lookup"_s);
        checker.appStore.pageOrigin = server.url(u""_s);
    }

    ~FullCheck() override
    {
        // A held request blocks its server's thread, and a server waits for its thread to end.
        gate.openAll();
    }

    static QString applications() { return test::systemRoot() + u"/Applications"_s; }

    // The services are made when the check starts: the scanner reads the folders as they are then.
    CheckerServices &services()
    {
        scanner.emplace(SystemPaths(test::systemRoot()), test::testHome(), DomainOpener{});
        made.scanner = &*scanner;
        made.paths = paths;
        made.facts = &facts;
        made.caskIndex = &caskIndex;
        made.sources = &sources;
        checker.services = &made;
        return made;
    }

    QCoro::Task<UpdateChecker::FullCheck> start(std::shared_ptr<Progress> progress, CancelToken cancel = {})
    {
        services();
        return checker.checkAll([progress](int done, int total) { progress->append({done, total}); }, false, cancel);
    }

    // Apps named "App 00", "App 01"... each with its feed on a server of its own, so no per-host
    // connection limit of the client caps how many checks run at once.
    void addGatedApps(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto &feed = feeds.emplace_back(std::make_unique<test::LoopbackHttpsServer>());
            feed->route(u"/appcast.xml"_s, [this, i](const test::LoopbackRequest &) {
                gate.hold(i);
                return test::LoopbackResponse(200, currentAppcast);
            });
            const QString name = u"App %1"_s.arg(i, 2, 10, QChar(u'0'));
            test::AppBundleBuilder(name)
                .identifier(u"com.example.app%1"_s.arg(i))
                .shortVersion(u"1.0"_s)
                .version(u"1.0"_s)
                .set(u"SUFeedURL"_s, feed->url(u"/appcast.xml"_s).toString())
                .build(applications());
        }
    }

    static int requestsTo(const test::LoopbackHttpsServer &at, const QString &path)
    {
        const auto received = at.requests();
        return int(std::count_if(received.begin(), received.end(),
                                 [&](const test::LoopbackRequest &request) { return request.path == path; }));
    }

    static QStringList names(const QList<AppRecord> &records)
    {
        QStringList out;
        for (const AppRecord &record : records)
            out.append(record.app.name);
        return out;
    }

    FeedGate gate;
    test::LoopbackHttpsServer server;
    // The cask index has a server of its own, so a test can hold it without holding the rest.
    test::LoopbackHttpsServer casks;
    std::vector<std::unique_ptr<test::LoopbackHttpsServer>> feeds;
    NetworkHttpClient client{{test::LoopbackHttpsServer::authority()}};
    SystemFacts facts;
    // What the checks ask of the network goes through here.
    test::CountingHttpClient checks{client};
    FeedSession session{checks, facts};
    UserFolders folders;
    SourcesList sources{client, Clock::system(), folders, SourcesList::builtInPublicKey(),
                        server.url(u"/sources.json"_s)};
    CaskIndexLoader caskIndex{client, Clock::system(), folders, u"127.0.0.1:%1"_s.arg(casks.port())};
    test::FakeTools tools;
    SystemPaths paths{test::systemRoot()};
    std::optional<AppScanner::Scanner> scanner;
    CheckerServices made;
    UpdateChecker checker;
};

TEST(CaskLookupNames, NamesEveryAppShowsOfItselfAndItsPackage)
{
    InstalledApp app;
    app.bundleIdentifier = u"Com.Example.Cool"_s;
    app.name = u"My_Cool App"_s;
    app.path = QUrl::fromLocalFile(u"/Applications/My Cool.app"_s);
    const QHash<QString, PackageReceipts::Receipt> receipts{{u"Com.Example.Cool"_s, {u"COM.Vendor.Pkg"_s, u"1.0"_s}}};
    UpdateChecker checker;

    EXPECT_EQ(checker.caskLookupNames({app}, receipts),
              (QSet<QString>{u"my cool.app"_s, u"my_cool app"_s, u"my-cool-app"_s, u"com.example.cool"_s,
                             u"com.vendor.pkg"_s}));
    checker.checkHomebrew = false;
    EXPECT_TRUE(checker.caskLookupNames({app}, receipts).isEmpty());
}

TEST_F(FullCheck, StartsEightChecksAndOneMorePerFinishedCheck)
{
    checker.checkHomebrew = false;
    addGatedApps(20);
    auto progress = std::make_shared<Progress>();

    auto task = start(progress);
    ASSERT_TRUE(test::countReaches([&] { return gate.arrived(); }, 8)) << "checks started";
    // The first checks begin together, each naming at once the feed eight places on, so any
    // check begun with them had named its feed before the first request could reach a server.
    EXPECT_EQ(checks.preconnected().size(), 8);
    EXPECT_EQ(checks.begun().size(), 8);
    ASSERT_EQ(gate.arrived(), 8);
    EXPECT_EQ(*progress, (Progress{{0, 20}}));

    for (int finished = 1; finished <= 20; ++finished) {
        gate.releaseNewest();
        ASSERT_TRUE(test::countReaches([&] { return progress->size(); }, finished + 1)) << "progress reports";
        const int started = std::min(8 + finished, 20);
        ASSERT_TRUE(test::countReaches([&] { return gate.arrived(); }, started))
            << "checks started after " << finished << " finished";
    }
    gate.openAll();
    const std::optional<UpdateChecker::FullCheck> settled = test::settleWithin(std::move(task));
    ASSERT_TRUE(settled);
    const UpdateChecker::FullCheck &check = *settled;

    EXPECT_EQ(gate.maxHeld(), 8);
    ASSERT_EQ(progress->size(), 21);
    for (int done = 0; done <= 20; ++done)
        EXPECT_EQ(progress->at(done), std::pair(done, 20));
    EXPECT_FALSE(check.cancelled);
    // The checks ended newest first; the records still come in display order.
    QStringList expected;
    for (int i = 0; i < 20; ++i)
        expected.append(u"App %1"_s.arg(i, 2, 10, QChar(u'0')));
    EXPECT_EQ(names(check.records), expected);
    EXPECT_EQ(check.summary.totalScanned, 20);
    EXPECT_EQ(check.summary.behind, 0);
}

TEST_F(FullCheck, OpensTheConnectionsOfLaterFeedsWhileTheChecksWait)
{
    checker.checkHomebrew = false;
    addGatedApps(12);
    auto progress = std::make_shared<Progress>();

    auto task = start(progress);
    ASSERT_TRUE(test::countReaches([&] { return gate.arrived(); }, 8)) << "checks started";
    // The first four checks name the feeds eight places on, the last four have none to name.
    for (int later = 8; later < 12; ++later) {
        ASSERT_TRUE(test::countReaches([&] { return feeds[later]->connections(); }, 1))
            << "connection to the feed of app " << later;
        EXPECT_TRUE(feeds[later]->requests().isEmpty());
    }
    gate.openAll();
    const std::optional<UpdateChecker::FullCheck> settled = test::settleWithin(std::move(task));
    ASSERT_TRUE(settled);

    EXPECT_EQ(settled->records.size(), 12);
    for (int app = 0; app < 12; ++app) {
        EXPECT_EQ(feeds[app]->requests().size(), 1) << "app " << app;
        EXPECT_EQ(feeds[app]->connections(), 1) << "app " << app << " was not asked on the connection opened for it";
    }
}

TEST_F(FullCheck, CancelledCheckStartsNoFurtherAppAndSaysSo)
{
    checker.checkHomebrew = false;
    addGatedApps(12);
    auto progress = std::make_shared<Progress>();
    CancelSource cancel;

    auto task = start(progress, cancel.get_token());
    ASSERT_TRUE(test::countReaches([&] { return gate.arrived(); }, 8)) << "checks started";
    cancel.request_stop();
    gate.openAll();
    const std::optional<UpdateChecker::FullCheck> settled = test::settleWithin(std::move(task));
    ASSERT_TRUE(settled);
    const UpdateChecker::FullCheck &check = *settled;

    EXPECT_TRUE(check.cancelled);
    EXPECT_EQ(gate.arrived(), 8);
    EXPECT_EQ(check.records.size(), 8);
    EXPECT_EQ(progress->size(), 9);
    EXPECT_EQ(progress->constLast(), std::pair(8, 12));
}

TEST_F(FullCheck, CancellingStopsReadingAFeedThatIsSlowToRead)
{
    checker.checkHomebrew = false;
    // Plain http: the reading is the point here, not the encryption of 16 MiB.
    test::LoopbackHttpsServer plain(test::LoopbackHttpsServer::Scheme::Http);
    plain.route(u"/slow.xml"_s, test::LoopbackResponse(200, test::slowAppcast()));
    test::AppBundleBuilder(u"Slow"_s)
        .shortVersion(u"1.0"_s)
        .version(u"1.0"_s)
        .set(u"SUFeedURL"_s, plain.url(u"/slow.xml"_s).toString())
        .build(applications());
    auto progress = std::make_shared<Progress>();
    CancelSource cancel;

    auto task = start(progress, cancel.get_token());
    ASSERT_TRUE(test::eventually([&] { return requestsTo(plain, u"/slow.xml"_s) == 1; })) << "feed requests";
    // The whole feed has arrived once its reading takes a thread of the pool; nothing else of
    // the check runs there by then.
    ASSERT_TRUE(test::eventually([] { return QThreadPool::globalInstance()->activeThreadCount() > 0; }))
        << "the feed's reading";
    std::optional<UpdateChecker::FullCheck> check;
    const auto took = test::processWorkTime([&] {
        cancel.request_stop();
        check.emplace(QCoro::waitFor(std::move(task)));
    });

    EXPECT_TRUE(check->cancelled);
    // Reading the feed on to its end would cost about twice this.
    EXPECT_LT(took, test::limitSlack);
}

TEST_F(FullCheck, NoAppsReportsNothingToDoOnceAndAnEmptySummary)
{
    auto progress = std::make_shared<Progress>();
    const Timestamp before = Timestamp::fromDateTime(QDateTime::currentDateTimeUtc().addSecs(-1));

    const UpdateChecker::FullCheck check = QCoro::waitFor(start(progress));

    EXPECT_EQ(*progress, (Progress{{0, 0}}));
    EXPECT_TRUE(check.records.isEmpty());
    EXPECT_FALSE(check.cancelled);
    EXPECT_EQ(check.summary.totalScanned, 0);
    EXPECT_EQ(check.summary.behind, 0);
    EXPECT_EQ(check.summary.ignored, 0);
    EXPECT_EQ(check.summary.securityFixes, 0);
    EXPECT_EQ(check.summary.totalDownloadBytes, 0);
    EXPECT_GE(check.summary.finishedAt, before);
}

TEST_F(FullCheck, HomebrewAndStoreSettingsDecideWhichToolsAndCataloguesAreAsked)
{
    server.route(u"/fed.xml"_s, test::LoopbackResponse(200, currentAppcast));
    const QString plain = test::AppBundleBuilder(u"Plain"_s).build(applications());
    test::AppBundleBuilder(u"Fed"_s)
        .shortVersion(u"1.0"_s)
        .version(u"1.0"_s)
        .set(u"SUFeedURL"_s, server.url(u"/fed.xml"_s).toString())
        .build(applications());
    const QString store = test::AppBundleBuilder(u"Shop"_s).build(applications());
    QDir().mkpath(store + u"/Contents/_MASReceipt"_s);
    QFile receipt(store + u"/Contents/_MASReceipt/receipt"_s);
    ASSERT_TRUE(receipt.open(QIODevice::WriteOnly));
    receipt.write("receipt");
    receipt.close();

    struct Case {
        bool checkHomebrew;
        bool checkAppStore;
    } const cases[] = {{false, false}, {true, true}};
    int receiptLookups = 0;
    int brewCalls = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.checkHomebrew ? "with Homebrew and the store" : "without Homebrew or the store");
        checker.checkHomebrew = c.checkHomebrew;
        checker.checkAppStore = c.checkAppStore;
        const int sourcesBefore = requestsTo(server, u"/sources.json"_s);
        const int casksBefore = requestsTo(casks, u"/api/cask.json"_s);
        const int storeBefore = requestsTo(server, u"/lookup"_s);

        const UpdateChecker::FullCheck check = QCoro::waitFor(start(std::make_shared<Progress>()));

        EXPECT_EQ(check.records.size(), 3);
        EXPECT_GT(requestsTo(server, u"/sources.json"_s), sourcesBefore);
        EXPECT_EQ(requestsTo(casks, u"/api/cask.json"_s) > casksBefore, c.checkHomebrew);
        EXPECT_EQ(requestsTo(server, u"/lookup"_s) > storeBefore, c.checkAppStore);
        const auto lookups = tools.calls(u"pkgutil"_s).mid(receiptLookups);
        const auto brew = tools.calls(u"brew"_s).mid(brewCalls);
        receiptLookups += int(lookups.size());
        brewCalls += int(brew.size());
        if (!c.checkHomebrew) {
            EXPECT_TRUE(lookups.isEmpty());
            EXPECT_TRUE(brew.isEmpty());
            continue;
        }
        // Only the app that names neither a source nor a feed is looked up.
        ASSERT_EQ(lookups.size(), 1);
        EXPECT_TRUE(lookups[0].contains(QFileInfo(plain).absoluteFilePath()) || lookups[0].contains(plain))
            << lookups[0].join(u' ').toStdString();
        EXPECT_FALSE(brew.isEmpty());
    }
}

TEST_F(FullCheck, PreparationJobsRunTogetherBeforeAnyAppIsChecked)
{
    // Each job waits for another one to show itself: jobs run one after another would wait
    // in vain.
    const QString sourcesSeen = test::testRoot() + u"/sources-seen"_s;
    const QString brewLog = test::testRoot() + u"/brew.log"_s;
    const auto waitFor = [](const std::function<bool()> &seen) {
        const QDeadlineTimer limit(test::patience);
        while (!seen() && !limit.hasExpired())
            QThread::msleep(20);
        return seen();
    };
    server.route(u"/sources.json"_s, [sourcesSeen](const test::LoopbackRequest &) {
        QFile marker(sourcesSeen);
        (void)marker.open(QIODevice::WriteOnly);
        return test::LoopbackResponse(404);
    });
    std::atomic<bool> catalogueSawSources = false;
    casks.route(u"/api/cask.json"_s, [&](const test::LoopbackRequest &) {
        if (waitFor([&] { return QFile::exists(sourcesSeen); }))
            catalogueSawSources = true;
        return test::LoopbackResponse(404);
    });
    test::FakeTool brew;
    brew.script = "i=0\nwhile [ ! -e '" + QFile::encodeName(sourcesSeen)
                  + "' ] && [ $i -lt 1500 ]; do /bin/sleep 0.02; "
                    "i=$((i + 1)); done\n[ -e '"
                  + QFile::encodeName(sourcesSeen) + "' ] && echo seen >> '" + QFile::encodeName(brewLog) + "'\n";
    tools.add(u"brew"_s, brew);
    std::atomic<bool> checkedTooSoon = false;
    server.route(u"/fed.xml"_s, [&](const test::LoopbackRequest &) {
        checkedTooSoon = requestsTo(casks, u"/api/cask.json"_s) == 0 || tools.calls(u"brew"_s).size() < 2;
        return test::LoopbackResponse(200, currentAppcast);
    });
    test::AppBundleBuilder(u"Fed"_s)
        .shortVersion(u"1.0"_s)
        .version(u"1.0"_s)
        .set(u"SUFeedURL"_s, server.url(u"/fed.xml"_s).toString())
        .build(applications());

    const UpdateChecker::FullCheck check = QCoro::waitFor(start(std::make_shared<Progress>()));

    EXPECT_EQ(check.records.size(), 1);
    EXPECT_TRUE(catalogueSawSources);
    QFile log(brewLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "seen\nseen\n");
    EXPECT_EQ(requestsTo(server, u"/fed.xml"_s), 1);
    EXPECT_FALSE(checkedTooSoon);
}

TEST_F(FullCheck, FeedTooCostlyToReadFailsOnlyItsAppsCheckAndQuickly)
{
    checker.checkHomebrew = false;
    // One enclosure with a million attributes: about 12 MB, under the cap on feed bodies, and
    // minutes of work for Qt's XML reader had it been read.
    QByteArray attributes;
    attributes.reserve(13'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    const QByteArray hostile =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<rss version=\"2.0\" xmlns:sparkle=\"https://example.com/xml-namespaces/appcast\"><channel><item>"
        "<sparkle:version>2.0</sparkle:version><enclosure url=\"https://127.0.0.1:1/App.zip\""
        + attributes + "/></item></channel></rss>\n";
    ASSERT_LT(hostile.size(), AppcastFetcher::maxFeedBytes);
    server.route(u"/hostile.xml"_s, test::LoopbackResponse(200, hostile));
    server.route(u"/fed.xml"_s, test::LoopbackResponse(200, currentAppcast));
    for (const QString &name : {u"Hostile"_s, u"Fed"_s}) {
        test::AppBundleBuilder(name)
            .shortVersion(u"1.0"_s)
            .version(u"1.0"_s)
            .set(u"SUFeedURL"_s, server.url(u"/%1.xml"_s.arg(name.toLower())).toString())
            .build(applications());
    }

    QElapsedTimer timer;
    timer.start();
    const UpdateChecker::FullCheck check = QCoro::waitFor(start(std::make_shared<Progress>()));

    // Far below the three minutes the check took while the feed was read, with room for a
    // sanitizer build on a loaded machine.
    EXPECT_LT(timer.elapsed(), 60'000);
    EXPECT_EQ(requestsTo(server, u"/hostile.xml"_s), 1);
    ASSERT_EQ(names(check.records), (QStringList{u"Fed"_s, u"Hostile"_s}));
    const AppRecord &fed = check.records[0];
    const AppRecord &hostileApp = check.records[1];
    EXPECT_EQ(hostileApp.checkFailed, true);
    EXPECT_EQ(hostileApp.app.source, UpdateSource::sparkle);
    EXPECT_FALSE(hostileApp.update);
    EXPECT_NE(fed.checkFailed, true);
    EXPECT_EQ(fed.app.source, UpdateSource::sparkle);
}

TEST_F(FullCheck, ReceiptBringsTheCaskOfItsPackageIntoTheCheck)
{
    // Only the package named by the app's receipt ties this cask to the app: without the
    // receipt the catalogue would not even keep it.
    const QByteArray suite = R"([{"token":"toolpkg","full_token":"toolpkg","tap":"homebrew/cask",
        "name":["Tool Suite"],"homepage":"https://tools.example/","url":"https://tools.example/Tool-2.5.dmg",
        "version":"2.5","sha256":"5555555555555555555555555555555555555555555555555555555555555555",
        "artifacts":[{"uninstall":[{"quit":"com.vendor.toolpkg"}]},{"app":["Tool Installer Result.app"]}],
        "auto_updates":null,"deprecated":false,"disabled":false}])";
    casks.route(u"/api/cask.json"_s, test::LoopbackResponse(200, suite));
    test::FakeTool pkgutil;
    pkgutil.script = "printf 'pkgid: com.vendor.toolpkg\\npkg-version: 2.3\\n'\n";
    tools.add(u"pkgutil"_s, pkgutil);
    // The receipt is kept under the identifier as the app spells it.
    test::AppBundleBuilder(u"Tool"_s).identifier(u"com.example.Tool"_s).shortVersion(u"2.3"_s).build(applications());

    const UpdateChecker::FullCheck check = QCoro::waitFor(start(std::make_shared<Progress>()));

    ASSERT_EQ(check.records.size(), 1);
    const AppRecord &record = check.records[0];
    EXPECT_EQ(record.matchedByReceipt, true);
    ASSERT_TRUE(record.update);
    EXPECT_EQ(record.update->shortVersion, u"2.5"_s);
    EXPECT_EQ(record.update->via, UpdateSource::homebrew);
    EXPECT_EQ(record.app.source, UpdateSource::homebrew);
}

TEST_F(FullCheck, ReceiptLookupsRunEightAtATime)
{
    // Each lookup notes its start in a log, then waits for the test to let all of them go.
    const QByteArray log = QFile::encodeName(test::testRoot() + u"/lookups.log"_s);
    const QByteArray release = QFile::encodeName(test::testRoot() + u"/release"_s);
    test::FakeTool pkgutil;
    pkgutil.script = "echo s >> '" + log + "'\nwhile [ ! -e '" + release + "' ]; do /bin/sleep 0.05; done\n";
    tools.add(u"pkgutil"_s, pkgutil);
    for (int i = 0; i < 12; ++i)
        test::AppBundleBuilder(u"Tool %1"_s.arg(i)).identifier(u"com.example.tool%1"_s.arg(i)).build(applications());
    const auto started = [&] { return test::readFile(QFile::decodeName(log)).count("s\n"); };

    auto task = start(std::make_shared<Progress>());
    // Not ASSERT: the lookups wait for the release below, whatever this finds.
    EXPECT_TRUE(test::countReaches(started, 8)) << "lookups started";
    // Every lookup its lane starts is forked before any of them runs: all there are until one
    // ends are here by now, however slowly they get going.
    EXPECT_EQ(childProcesses(), 8);
    EXPECT_EQ(started(), 8);
    QFile releaseFile(QFile::decodeName(release));
    EXPECT_TRUE(releaseFile.open(QIODevice::WriteOnly));
    const std::optional<UpdateChecker::FullCheck> settled = test::settleWithin(std::move(task));
    ASSERT_TRUE(settled);
    const UpdateChecker::FullCheck &check = *settled;

    EXPECT_EQ(started(), 12);
    EXPECT_EQ(check.records.size(), 12);
}

} // namespace
} // namespace quillmoss
