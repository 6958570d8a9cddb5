#include "app/InstallerKit.h"

#include "backups/KeptVersions.h"
#include "backups/RollbackStore.h"
#include "core/Clock.h"
#include "download/DownloadLedger.h"
#include "download/InstallJob.h"
#include "download/SparkleInstallUpdate.h"
#include "download/UpdateSpace.h"
#include "installer/UpdateFailure.h"
#include "platform/Platform.h"
#include "platform/PrivateSize.h"
#include "platform/TrustStore.h"
#include "platform/UserFolders.h"
#include "platform/VolumeInfo.h"
#include "records/AppScanner.h"
#include "support/ArchiveBuilder.h"
#include "support/Await.h"
#include "support/FakeTreeCopier.h"
#include "support/InMemoryUserDefaults.h"
#include "support/LoopbackHttpsServer.h"
#include "support/ScopedEnv.h"
#include "support/SealedExample.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString identifier = u"com.example.kit"_s;
const QString team = u"ABCDE12345"_s;

QString sealedExample(const QString &version, const QString &folder, const TrustStore &trust)
{
    return test::sealedExample(folder, identifier, version, team, trust);
}

} // namespace

TEST(InstallerKit, ADirectInstallThroughItsRoutesFetchesChecksKeepsAndSwaps)
{
    const QString temporary = testRoot() + u"/tmp"_s;
    ASSERT_TRUE(QDir().mkpath(temporary));
    const ScopedEnv tmpdir("TMPDIR", temporary);
    const TrustStore trust(TrustStore::defaultFolder());
    const QString installed = sealedExample(u"1.0"_s, systemRoot() + u"/Applications"_s, trust);
    const QString zip = testRoot() + u"/Example-2.0.zip"_s;
    ASSERT_TRUE(ArchiveBuilder()
                    .tree(sealedExample(u"2.0"_s, testRoot() + u"/new"_s, trust), u"Example.app"_s)
                    .write(zip, ArchiveBuilder::Format::zip));
    const QByteArray bytes = readFile(zip);
    LoopbackHttpsServer server;
    server.route(u"/Example-2.0.zip"_s, LoopbackResponse(200, bytes));

    Platform platform = Platform::createDefault(SystemPaths(systemRoot()));
    platform.defaults = std::make_unique<InMemoryUserDefaults>();
    InstallerKit kit(platform, {.home = testHome(),
                                .programBundle = systemRoot() + u"/Applications/Quillmoss.app"_s,
                                .extraAuthorities = {LoopbackHttpsServer::authority()}});
    const InstallRoutes routes = kit.routes();
    EXPECT_EQ(&routes.space, &kit.space());
    EXPECT_FALSE(routes.userName.isEmpty());

    const AppScanner::Scanner scanner(SystemPaths(systemRoot()), testHome(), {});
    const std::optional<InstalledApp> before = scanner.readApp(QUrl::fromLocalFile(installed), true);
    ASSERT_TRUE(before);
    AvailableUpdate update;
    update.shortVersion = u"2.0"_s;
    update.via = UpdateSource::sparkle;
    update.downloadURL = server.url(u"/Example-2.0.zip"_s);
    update.downloadSize = bytes.size();
    update.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    QList<UpdateStage> stages;
    InstallJob job{.stage = [&stages](UpdateStage stage) { stages.append(stage); }};
    const auto installedUpdate =
        settleWithin(SparkleInstall::install(routes.direct, *before, update, true, std::move(job)), 120s);
    ASSERT_TRUE(installedUpdate);
    ASSERT_TRUE(*installedUpdate)
        << localizedDescription(updateFailure(installedUpdate->error()), QLocale(QLocale::English)).toStdString();

    EXPECT_EQ(scanner.readApp(QUrl::fromLocalFile(installed), true)->shortVersion, u"2.0"_s);
    EXPECT_EQ(stages.last(), UpdateStage::installing);
    const std::optional<DownloadLedger::Record> fetched = kit.ledger().take(identifier);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->url, update.downloadURL);
    EXPECT_EQ(fetched->sha256, update.sha256);
    FakeTreeCopier copier;
    const UserFolders folders;
    const std::unique_ptr<VolumeInfo> volumes = VolumeInfo::system();
    const RollbackStore store(*platform.defaults, folders, *volumes, copier);
    const QList<Backup> kept = allKeptVersions(store.backupsRoot(), *PrivateSize::system());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().bundleID, identifier);
    EXPECT_TRUE(QDir(temporary).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}
