#include "CrashPoint.h"
#include "app/BackupKeptVersions.h"
#include "backups/AppDataBackups.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackArchives.h"
#include "backups/RollbackStore.h"
#include "core/Clock.h"
#include "core/NetworkHttpClient.h"
#include "download/BinaryDeltaPatcher.h"
#include "download/DownloadLedger.h"
#include "download/InstallJob.h"
#include "download/PrivilegedHelperCoordinator.h"
#include "download/SparkleInstallUpdate.h"
#include "download/UpdateSpace.h"
#include "platform/Archiver.h"
#include "platform/BundleSwap.h"
#include "platform/LibarchiveExtractor.h"
#include "platform/RunningApps.h"
#include "platform/SevenZipDiskImageMounter.h"
#include "platform/SystemFacts.h"
#include "platform/SystemPaths.h"
#include "platform/UserFolders.h"
#include "platform/XattrQuarantineRemover.h"
#include "records/AppScanner.h"
#include "support/ChildMode.h"
#include "support/FakeBundleReplacer.h"
#include "support/FakeFileCloner.h"
#include "support/FakeHelperInstaller.h"
#include "support/FakeNetworkPath.h"
#include "support/FakePrivateSize.h"
#include "support/FakeProcessTable.h"
#include "support/FakeRestoreFallbacks.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/FakeWindowList.h"
#include "support/InMemoryUserDefaults.h"
#include "support/LoopbackHttpsServer.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <unistd.h>

namespace {

using namespace quillmoss;

// The crash tests run this program as an update of the app at APP that stops dead at one
// point of it:
//   --quillmoss-install-crash APP DOWNLOAD TEMPORARY POINT MARKER
// DOWNLOAD (a zip of the new version) is served by a loopback server of the child's own.
// POINT is "download" (some bytes written, the rest held back), "unpack" (the download
// extracted), "archive" (the previous version zipped into the backup store) or "swap" (right
// after the exchange); there the marker file is written and the program waits to be killed.
using test::stopHere;

class StoppingExtractor final : public ArchiveExtractor
{
public:
    StoppingExtractor(bool stops, QString marker)
        : m_stops(stops)
        , m_marker(std::move(marker))
    {}

    Result<void, QString> extract(const QString &archive, const QString &destination) const override
    {
        auto extracted = m_real.extract(archive, destination);
        if (m_stops)
            stopHere(m_marker);
        return extracted;
    }

private:
    LibarchiveExtractor m_real{0};
    bool m_stops;
    QString m_marker;
};

class StoppingArchiver final : public Archiver
{
public:
    StoppingArchiver(std::unique_ptr<Archiver> real, bool stops, QString marker)
        : m_real(std::move(real))
        , m_stops(stops)
        , m_marker(std::move(marker))
    {}

    QCoro::Task<bool> zipKeepingParent(QString bundle, QString archive) const override
    {
        const bool zipped = co_await m_real->zipKeepingParent(std::move(bundle), std::move(archive));
        if (m_stops)
            stopHere(m_marker);
        co_return zipped;
    }
    Result<void, QString> unzip(const QString &archive, const QString &destination) const override
    {
        return m_real->unzip(archive, destination);
    }

private:
    std::unique_ptr<Archiver> m_real;
    bool m_stops;
    QString m_marker;
};

class StoppingSwap final : public BundleSwap
{
public:
    StoppingSwap(bool stops, QString marker)
        : m_system(BundleSwap::system())
        , m_stops(stops)
        , m_marker(std::move(marker))
    {}

    bool isWritable(const QString &folder) const override { return m_system->isWritable(folder); }
    Result<QString, SystemError> exchange(const QString &replacement, const QString &installed) const override
    {
        auto exchanged = m_system->exchange(replacement, installed);
        if (m_stops)
            stopHere(m_marker);
        return exchanged;
    }
    Result<void, SystemError> remove(const QString &path) const override { return m_system->remove(path); }
    Result<void, SystemError> removeFinderInfo(const QString &path) const override
    {
        return m_system->removeFinderInfo(path);
    }
    Result<std::optional<QByteArray>, SystemError> exchangeAt(const HeldItem &replacement,
                                                              const HeldItem &installed) const override
    {
        return m_system->exchangeAt(replacement, installed);
    }
    Result<void, SystemError> removeAt(const HeldItem &item) const override { return m_system->removeAt(item); }
    Result<void, SystemError> removeFinderInfoAt(const HeldItem &item) const override
    {
        return m_system->removeFinderInfoAt(item);
    }

private:
    std::unique_ptr<BundleSwap> m_system;
    bool m_stops;
    QString m_marker;
};

[[noreturn]] void runCrashingInstall(int argc, char **argv)
{
    if (argc != 7)
        ::_exit(64);
    QCoreApplication application(argc, argv);
    const QString appPath = QString::fromLocal8Bit(argv[2]);
    const QByteArray bytes = test::readFile(QString::fromLocal8Bit(argv[3]));
    const QString temporary = QString::fromLocal8Bit(argv[4]);
    const QString point = QString::fromLocal8Bit(argv[5]);
    const QString marker = QString::fromLocal8Bit(argv[6]);

    test::LoopbackHttpsServer server;
    test::LoopbackResponse response(200, bytes);
    if (point == u"download") {
        // Paced, so progress is reported before the bytes stop coming.
        response.chunkSize = std::max<qsizetype>(1, bytes.size() / 40);
        response.chunkDelay = std::chrono::milliseconds(10);
        response.stallAfter = bytes.size() / 2;
    }
    server.route(QStringLiteral("/Example.zip"), response);
    NetworkHttpClient client({test::LoopbackHttpsServer::authority()});
    test::FakeNetworkPath network;
    network.current = NetworkPath::Report{true, false, false};
    test::FakeVolumeInfo volumes;
    volumes.setFacts(VolumeInfo::Facts{QStringLiteral("ext4"), false, 100'000'000'000, 200'000'000'000});

    const SystemPaths paths = SystemPaths::fromEnvironment();
    const StoppingExtractor extractor(point == u"unpack", marker);
    SevenZipDiskImageMounter mounter(paths, 0);
    const auto apps = RunningApps::processTable();
    test::FakeWindowList windows;
    const StoppingSwap swap(point == u"swap", marker);
    test::FakeHelperInstaller installer;
    PrivilegedHelperCoordinator helper(paths.resolve(QStringLiteral("/Applications/Quillmoss.app")), paths, installer);
    XattrQuarantineRemover quarantine;
    const SystemFacts facts;
    const AppScanner::Scanner scanner(paths, QDir::homePath(), {});
    const BinaryDeltaPatcher delta(std::nullopt);

    test::InMemoryUserDefaults defaults;
    const UserFolders folders;
    test::FakeTreeCopier copier;
    const RollbackStore store(defaults, folders, volumes, copier);
    test::FakePrivateSize sizes;
    test::FakeFileCloner cloner;
    test::FakeProcessTable processes;
    UpdateSpace space;
    const StoppingArchiver archiver(Archiver::system(paths), point == u"archive", marker);
    const AppDataBackups data(store, folders, volumes, sizes, cloner, processes, Clock::system());
    PreviousVersionArchive archive({store, data, defaults, space, archiver, temporary + QStringLiteral("/no-defaults"),
                                    volumes, sizes, cloner, processes, Clock::system()});
    test::FakeBundleReplacer replacer;
    test::FakeAppManagementCheck appManagement;
    test::FakeHelperBundleReplace helperReplace;
    RollbackArchives rollback(
        {store, defaults, archiver, replacer, appManagement, helperReplace, paths, sizes, Clock::system()});
    BackupKeptVersions kept(archive, rollback);
    DownloadLedger ledger;

    const SparkleInstall::AppProcesses running{*apps, windows, Clock::system()};
    auto identity = [](QUrl, QString, std::optional<QString>,
                       std::optional<QUrl>) -> QCoro::Task<Result<void, SparkleInstall::Failure>> { co_return {}; };
    const SparkleInstall::InstallServices services{{client, Clock::system(), network, volumes},
                                                   {paths, extractor, mounter},
                                                   {running, swap, paths, helper},
                                                   {running, paths, helper, kept, defaults, identity},
                                                   quarantine,
                                                   facts,
                                                   scanner,
                                                   delta,
                                                   ledger,
                                                   temporary,
                                                   {}};

    const std::optional<InstalledApp> app = scanner.readApp(QUrl::fromLocalFile(appPath), true);
    if (!app)
        ::_exit(66);
    AvailableUpdate update;
    update.shortVersion = QStringLiteral("2.0");
    update.via = UpdateSource::sparkle;
    update.downloadURL = server.url(QStringLiteral("/Example.zip"));
    InstallJob job{.progress = [point, marker](qint64 received, qint64) {
        if (point == u"download" && received > 0)
            stopHere(marker);
    }};
    const auto installed = QCoro::waitFor(SparkleInstall::install(services, *app, update, true, std::move(job)));
    ::_exit(installed ? 0 : 65);
}

const quillmoss::test::ChildModeRegistration crashingInstall([](int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--quillmoss-install-crash") == 0)
        runCrashingInstall(argc, argv);
});

} // namespace
