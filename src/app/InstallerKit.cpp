#include "app/InstallerKit.h"

#include "app/BackupKeptVersions.h"
#include "app/HelperClientBundleReplace.h"
#include "app/InstallerAppManagementCheck.h"
#include "backups/AppDataBackups.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackArchives.h"
#include "backups/RollbackStore.h"
#include "core/NetworkHttpClient.h"
#include "core/TemporaryFolder.h"
#include "download/DownloadLedger.h"
#include "download/UpdateSpace.h"
#include "installer/BinaryDeltaPatcher.h"
#include "installer/DirectCaskArtifacts.h"
#include "installer/HelperProtocol.h"
#include "installer/PrivilegedHelperCoordinator.h"
#include "installer/UpdateInstaller.h"
#include "platform/AccountName.h"
#include "platform/Archiver.h"
#include "platform/BundleReplacer.h"
#include "platform/BundleSwap.h"
#include "platform/FileCloner.h"
#include "platform/HelperInstaller.h"
#include "platform/LibarchiveExtractor.h"
#include "platform/NetworkPath.h"
#include "platform/PrivateSize.h"
#include "platform/ProcessTable.h"
#include "platform/RunningApps.h"
#include "platform/SevenZipDiskImageMounter.h"
#include "platform/TreeCopier.h"
#include "platform/UrlOpener.h"
#include "platform/UserFolders.h"
#include "platform/VolumeInfo.h"
#include "platform/WindowList.h"
#include "platform/XattrQuarantineRemover.h"
#include "records/AppScanner.h"

#include <unistd.h>

namespace quillmoss {

namespace {

// The account this process runs as: Homebrew's folder must be its own. Empty when the system
// does not know it, which no folder's owner matches.
QString ownAccountName()
{
    return accountName(::geteuid()).value_or(QString());
}

} // namespace

// In the order they depend on each other: each part is made from those above it.
struct InstallerKit::Parts {
    explicit Parts(Mac given)
        : mac(std::move(given))
        , http(mac.extraAuthorities)
        , network(NetworkPath::system(mac.clock))
        , mounter(mac.paths)
        , scanner(mac.paths, mac.home, mac.openDomain)
        , helper(mac.programBundle, mac.paths, *helperInstaller)
        , copier(TreeCopier::system(mac.paths))
        , store(mac.defaults, folders, *volumes, *copier)
        , archiver(Archiver::system(mac.paths))
        , data(store, folders, *volumes, *sizes, *cloner, *processes, mac.clock)
        , archive({store, data, mac.defaults, space, *archiver, mac.paths.toolPath(Tool::Defaults), *volumes, *sizes,
                   *cloner, *processes, mac.clock})
        , helperReplace(helper)
        , rollback(
              {store, mac.defaults, *archiver, *replacer, appManagement, helperReplace, mac.paths, *sizes, mac.clock})
        , kept(archive, rollback)
        , artifacts(direct())
    {
        helper.setEndpoint(mac.helperEndpoint.value_or(HelperProtocol::endpoint(mac.paths)));
    }

    SparkleInstall::InstallServices direct()
    {
        const SparkleInstall::AppProcesses running{*runningApps, *windows, mac.clock};
        auto identity = [this](QUrl app, QString bundleIdentifier, std::optional<QString> previousTeam,
                               std::optional<QUrl> keptArchive) {
            return UpdateInstaller::verifyInstalledIdentity(scanner, kept, std::move(app), std::move(bundleIdentifier),
                                                            std::move(previousTeam), std::move(keptArchive));
        };
        return {{http, mac.clock, *network, *volumes},
                {mac.paths, extractor, mounter},
                {running, *swap, mac.paths, helper},
                {running, mac.paths, helper, kept, mac.defaults, identity},
                quarantine,
                mac.facts,
                scanner,
                delta,
                ledger,
                temporaryFolder()};
    }

    Mac mac;

    // The direct installer's own.
    NetworkHttpClient http;
    std::unique_ptr<NetworkPath> network;
    std::unique_ptr<VolumeInfo> volumes = VolumeInfo::system();
    LibarchiveExtractor extractor;
    SevenZipDiskImageMounter mounter;
    std::unique_ptr<RunningApps> runningApps = RunningApps::processTable();
    std::unique_ptr<WindowList> windows = WindowList::system();
    std::unique_ptr<BundleSwap> swap = BundleSwap::system();
    XattrQuarantineRemover quarantine;
    AppScanner::Scanner scanner;
    BinaryDeltaPatcher delta{UpdateInstaller::ownExecutablePath()};
    DownloadLedger ledger;
    UpdateSpace space;
    std::unique_ptr<HelperInstaller> helperInstaller = HelperInstaller::system();
    PrivilegedHelperCoordinator helper;

    // The backup store that keeps the previous version.
    UserFolders folders;
    std::unique_ptr<TreeCopier> copier;
    RollbackStore store;
    std::unique_ptr<PrivateSize> sizes = PrivateSize::system();
    std::unique_ptr<FileCloner> cloner = FileCloner::system();
    std::unique_ptr<ProcessTable> processes = ProcessTable::system();
    std::unique_ptr<Archiver> archiver;
    AppDataBackups data;
    PreviousVersionArchive archive;
    std::unique_ptr<BundleReplacer> replacer = BundleReplacer::system();
    InstallerAppManagementCheck appManagement;
    HelperClientBundleReplace helperReplace;
    RollbackArchives rollback;
    BackupKeptVersions kept;

    DirectCaskArtifacts artifacts;
    std::unique_ptr<UrlOpener> urls = UrlOpener::desktop();
    QString userName = ownAccountName();
};

InstallerKit::InstallerKit(Mac mac)
    : m_parts(std::make_unique<Parts>(std::move(mac)))
{}

InstallerKit::~InstallerKit() = default;

InstallRoutes InstallerKit::routes()
{
    return {m_parts->direct(), m_parts->space, m_parts->artifacts, *m_parts->urls, m_parts->userName};
}

DownloadLedger &InstallerKit::ledger()
{
    return m_parts->ledger;
}

UpdateSpace &InstallerKit::space()
{
    return m_parts->space;
}

} // namespace quillmoss
