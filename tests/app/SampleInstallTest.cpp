/*
 * Runs two updates end to end on a sample Mac written to disk, with its feeds on a loopback
 * server: an app's appcast update through the kit's direct route, and the program's own update
 * through its self-update window. The sample has to be written first, because the trust store, the
 * downloads and the scanned paths come from it. Downloads are then served, the offer is fetched
 * and the install is awaited. Both tests read the bundle again from disk, so a good answer alone
 * doesn't pass.
 */
#include "app/InstallerKit.h"

#include "app/AppcastUpdateFramework.h"
#include "app/OwnBundle.h"

#include "core/Clock.h"
#include "core/NetworkHttpClient.h"
#include "download/DownloadLedger.h"
#include "download/InstallJob.h"
#include "download/SparkleInstallUpdate.h"
#include "feeds/AppcastFetcher.h"
#include "feeds/FeedSession.h"
#include "installer/UpdateFailure.h"
#include "platform/Platform.h"
#include "platform/SystemFacts.h"
#include "records/AppScanner.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/InMemoryUserDefaults.h"
#include "support/SampleAppcastUpdate.h"
#include "support/SampleFeeds.h"
#include "support/SampleMac.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QLocale>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

TEST(SampleInstall, TheAppcastAppsOfferedUpdateInstallsThroughTheKit)
{
    SampleFeeds feeds;
    const std::optional<SampleMac> mac = SampleMac::write(testRoot() + u"/sample"_s, feeds.origin());
    ASSERT_TRUE(mac);
    const ScopedEnv trust("QUILLMOSS_TRUST_STORE", mac->trustStore);
    const std::optional<SampleDownload> download = sampleAppcastUpdate(*mac, feeds.origin());
    ASSERT_TRUE(download);
    // The body must be on the server before the install asks for it; the same bytes are hashed at
    // the end to check the ledger.
    feeds.serve(download->path, download->body);

    const SystemFacts facts;
    // This client serves only the feed session. The kit isn't handed it, so the kit gets the
    // loopback authority through its own setup below.
    NetworkHttpClient client({LoopbackHttpsServer::authority()});
    const FeedSession session(client, facts);
    const AppScanner::Scanner scanner(SystemPaths(mac->systemRoot), mac->home, {});
    const QUrl path = QUrl::fromLocalFile(mac->systemRoot + u"/Applications/Notekeeper.app"_s);
    const std::optional<InstalledApp> installed = scanner.readApp(path, true);
    ASSERT_TRUE(installed && installed->feedURL);
    const auto offered =
        settle(AppcastFetcher::fetch(session, *installed->feedURL, facts.macOSVersion(), std::nullopt, std::nullopt));
    ASSERT_TRUE(offered && offered->update);

    Platform platform = Platform::createDefault(SystemPaths(mac->systemRoot));
    // The defaults and facts are replaced before the kit is built from this platform, and
    // preferences stay in memory.
    platform.defaults = std::make_unique<InMemoryUserDefaults>();
    platform.facts = facts;
    InstallerKit kit(platform, {.home = mac->home,
                                .programBundle = mac->systemRoot + u"/Applications/Quillmoss.app"_s,
                                .extraAuthorities = {LoopbackHttpsServer::authority()}});
    InstallJob job;
    // The answer has two layers: the outer one is empty if the install hasn't settled within 120
    // seconds, the inner one holds success or the error whose text is printed. They are asserted
    // in that order because the inner one can't be read without the outer.
    const auto answer = settleWithin(
        SparkleInstall::install(kit.routes().direct, *installed, *offered->update, true, std::move(job)), 120s);
    ASSERT_TRUE(answer);
    ASSERT_TRUE(*answer)
        << localizedDescription(updateFailure(answer->error()), QLocale(QLocale::English)).toStdString();

    EXPECT_EQ(scanner.readApp(path, true)->shortVersion, u"2.1"_s);
    const std::optional<DownloadLedger::Record> record = kit.ledger().take(u"com.example.notekeeper"_s);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->url, feeds.origin().resolved(QUrl(download->path)));
    EXPECT_EQ(record->sha256,
              QString::fromLatin1(QCryptographicHash::hash(download->body, QCryptographicHash::Sha256).toHex()));
}

TEST(SampleInstall, TheSamplesOwnQuillmossIsOfferedASignedUpdateThatInstalls)
{
    SampleFeeds feeds;
    const std::optional<SampleMac> mac = SampleMac::write(testRoot() + u"/sample"_s, feeds.origin());
    ASSERT_TRUE(mac);
    const ScopedEnv trust("QUILLMOSS_TRUST_STORE", mac->trustStore);
    const auto published = sampleQuillmossUpdate(*mac, feeds.origin());
    ASSERT_TRUE(published);
    for (const SampleDownload &download : *published)
        feeds.serve(download.path, download.body);

    const SystemFacts facts;
    NetworkHttpClient client({LoopbackHttpsServer::authority()});
    const FeedSession session(client, facts);
    const QString bundle = mac->systemRoot + u"/Applications/Quillmoss.app"_s;
    Platform platform = Platform::createDefault(SystemPaths(mac->systemRoot));
    platform.defaults = std::make_unique<InMemoryUserDefaults>();
    platform.facts = facts;
    InstallerKit kit(platform, {.home = mac->home,
                                .programBundle = mac->systemRoot + u"/Applications/Quillmoss.app"_s,
                                .extraAuthorities = {LoopbackHttpsServer::authority()}});
    QStringList relaunched;
    // The relaunch callback only notes the path, so the test starts no program. The lambdas
    // capture `kit` and `relaunched` by reference; both are declared earlier and so outlive
    // `updates`.
    AppcastUpdateFramework updates({session, facts, *platform.defaults, platform.clock,
                                    [&kit] { return kit.routes().direct; }, testHome(),
                                    [&](QString path) { relaunched.append(path); }},
                                   OwnBundle::find(bundle + u"/Contents/MacOS"_s));

    SelfUpdateWindow &window = updates.window();
    updates.checkForUpdates();
    ASSERT_TRUE(eventually([&] { return window.state() == SelfUpdateWindow::State::offering; }))
        << window.message().toStdString();
    EXPECT_EQ(window.message(), u"Quillmoss 1.5.3 is available. You have 1.5.2."_s);
    window.act();
    // Waits for the window to leave `working` instead of waiting for `finished`, so a failed
    // install ends the wait at once and the next line prints its message.
    ASSERT_TRUE(eventually([&] { return window.state() != SelfUpdateWindow::State::working; }, 120s));
    ASSERT_EQ(window.state(), SelfUpdateWindow::State::finished) << window.message().toStdString();
    EXPECT_EQ(OwnBundle::find(bundle + u"/Contents/MacOS"_s).string(u"CFBundleShortVersionString"_s), u"1.5.3"_s);
    EXPECT_EQ(relaunched, QStringList{bundle});
}
