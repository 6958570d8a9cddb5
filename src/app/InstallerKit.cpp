/*
 * Builds one set of install services and lends it out. Parts holds the kit's own services in
 * dependency order, and the kit keeps Parts behind a pointer, so the references and lambdas that
 * point into it stay good for the kit's life. routes() joins a bundle newly assembled by direct()
 * with the space reservations and cask artifacts made once; the accessors return the same objects
 * those installs work with. A sweep asked for through the bundle comes back by sweepLeftovers() to
 * the kit's own InstallLeftovers.
 */
#include "app/InstallerKit.h"

#include "app/BackupKeptVersions.h"
#include "app/HelperClientBundleReplace.h"
#include "app/InstallLeftovers.h"
#include "app/InstallerAppManagementCheck.h"
#include "backups/AppDataBackups.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackArchives.h"
#include "backups/RollbackStore.h"
#include "core/NetworkHttpClient.h"
#include "core/TemporaryFolder.h"
#include "download/BinaryDeltaPatcher.h"
#include "download/DownloadLedger.h"
#include "download/HelperProtocol.h"
#include "download/PrivilegedHelperCoordinator.h"
#include "download/UpdateSpace.h"
#include "installer/DirectCaskArtifacts.h"
#include "installer/InstalledIdentity.h"
#include "installer/OwnExecutable.h"
#include "platform/AccountName.h"
#include "platform/LibarchiveExtractor.h"
#include "platform/Platform.h"
#include "platform/SevenZipDiskImageMounter.h"
#include "platform/XattrQuarantineRemover.h"
#include "records/AppScanner.h"

#include <QStringList>
#include <QUrl>

#include <optional>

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

// Every system service comes from the platform, made before the kit; the kit's own parts are
// made in the order they are declared, each from the platform and those above it.
struct InstallerKit::Parts {
    // Members are initialised in the order they are declared below, whatever the order of this
    // list. The ones it leaves out, such as extractor, ledger, space and appManagement, are
    // default-made at their place in that order, so space is ready when archive takes it.
    Parts(Platform &services, const Mac &mac)
        : platform(services)
        , http(mac.extraAuthorities)
        , mounter(services.paths)
        , scanner(services.paths, mac.home, services.openDomain)
        , delta(OwnExecutable::path())
        , helper(mac.programBundle, services.paths, *services.helperInstaller)
        , store(*services.defaults, services.folders, *services.volumes, *services.copier)
        , data(store, services.folders, *services.volumes, *services.sizes, *services.cloner,
               services.runningApps->processes(), services.clock)
        , archive({store, data, *services.defaults, space, *services.archiver, services.paths.toolPath(Tool::Defaults),
                   *services.volumes, *services.sizes, *services.cloner, services.runningApps->processes(),
                   services.clock})
        , helperReplace(helper)
        , rollback({store, *services.defaults, *services.archiver, *services.replacer, appManagement, helperReplace,
                    services.paths, *services.sizes, services.clock})
        , kept(archive, rollback)
        , leftovers(store, archive, services.runningApps->processes())
        , userName(ownAccountName())
    {
        // An endpoint given with the Mac wins; without one it is worked out from the platform's
        // paths.
        helper.setEndpoint(mac.helperEndpoint.value_or(HelperProtocol::endpoint(services.paths)));
        // Runs on every part above, so it is made once they all are.
        artifacts.emplace(direct());
    }

    // Runs once in the constructor, for the artifacts, and again at each routes() call. The
    // bundle's lambdas capture this, so it must not be used after Parts is gone.
    SparkleInstall::InstallServices direct()
    {
        const SparkleInstall::AppProcesses running{*platform.runningApps, *platform.windows, platform.clock};
        // Checks an installed app against the kit's own scanner and kept versions; only the app,
        // its identifier, the previous team and the kept archive come from the caller.
        auto identity = [this](QUrl app, QString bundleIdentifier, std::optional<QString> previousTeam,
                               std::optional<QUrl> keptArchive) {
            return InstalledIdentity::verify(scanner, kept, std::move(app), std::move(bundleIdentifier),
                                             std::move(previousTeam), std::move(keptArchive));
        };
        // The values are matched by position, so their order must follow the fields of
        // InstallServices and its nested groups.
        return {{http, platform.clock, *platform.network, *platform.volumes},
                {platform.paths, extractor, mounter},
                {running, *platform.swap, platform.paths, helper},
                {running, platform.paths, helper, kept, *platform.defaults, identity},
                quarantine,
                platform.facts,
                scanner,
                delta,
                ledger,
                temporaryFolder(),
                [this](QString appFolder) { return sweepLeftovers(std::move(appFolder)); }};
    }

    // The folder is taken by value because a coroutine may outlive the caller's argument.
    QCoro::Task<void> sweepLeftovers(QString appFolder)
    {
        // The app being installed may live outside the scanner's root folders, so its folder is
        // added. It is not compared with the roots: a folder that is already one of them is listed
        // twice.
        QStringList folders = scanner.rootFolders();
        folders.append(appFolder);
        co_await leftovers.sweep(std::move(folders), temporaryFolder());
    }

    Platform &platform;

    // The direct installer's own.
    NetworkHttpClient http;
    LibarchiveExtractor extractor;
    SevenZipDiskImageMounter mounter;
    XattrQuarantineRemover quarantine;
    AppScanner::Scanner scanner;
    BinaryDeltaPatcher delta;
    DownloadLedger ledger;
    // Must stay above archive, which is built with it.
    UpdateSpace space;
    PrivilegedHelperCoordinator helper;

    // The backup store that keeps the previous version.
    RollbackStore store;
    AppDataBackups data;
    PreviousVersionArchive archive;
    // Must stay above rollback, as must helperReplace: both are handed to its constructor.
    InstallerAppManagementCheck appManagement;
    HelperClientBundleReplace helperReplace;
    RollbackArchives rollback;
    BackupKeptVersions kept;
    InstallLeftovers leftovers;

    QString userName;
    // Empty until the constructor's body fills it, since direct() needs the finished parts. Being
    // declared last, it is also destroyed first, before anything it was built from.
    std::optional<DirectCaskArtifacts> artifacts;
};

InstallerKit::InstallerKit(Platform &platform, const Mac &mac)
    : m_parts(std::make_unique<Parts>(platform, mac))
{}

// Defined here because destroying the unique_ptr needs the complete Parts, which the header only
// declares.
InstallerKit::~InstallerKit() = default;

InstallRoutes InstallerKit::routes()
{
    return {m_parts->direct(), m_parts->space, *m_parts->artifacts, *m_parts->platform.urls, m_parts->userName};
}

DownloadLedger &InstallerKit::ledger()
{
    return m_parts->ledger;
}

UpdateSpace &InstallerKit::space()
{
    return m_parts->space;
}

RollbackStore &InstallerKit::store()
{
    return m_parts->store;
}

AppDataBackups &InstallerKit::dataBackups()
{
    return m_parts->data;
}

PreviousVersionArchive &InstallerKit::previousVersions()
{
    return m_parts->archive;
}

RollbackArchives &InstallerKit::rollbackArchives()
{
    return m_parts->rollback;
}

InstallLeftovers &InstallerKit::leftovers()
{
    return m_parts->leftovers;
}

PrivilegedHelperCoordinator &InstallerKit::helper()
{
    return m_parts->helper;
}

} // namespace quillmoss
