/*
 * Updates an installed cask through Homebrew and verifies the result. One pass checks that brew
 * can be used, looks into the download, quits the app, archives it, runs the brew commands and
 * checks the new app's identity. Verification can call back for a second, reinstalling pass, which
 * cannot ask for another. When the first pass fails because brew is missing, the update may
 * instead be fetched directly. Both passes share the install record, including the app version
 * that verification should expect.
 */
#include "installer/HomebrewRoute.h"

#include "catalogs/LocalBrewScanner.h"
#include "download/DownloadLog.h"
#include "download/KeptVersions.h"
#include "download/SparkleInstallRunningApps.h"
#include "download/SparkleInstallUpdate.h"
#include "installer/BrewMetadata.h"
#include "installer/CaskCommandSequence.h"
#include "installer/CaskDownloadCheck.h"
#include "installer/DirectDownloadRoute.h"
#include "installer/HomebrewArtifactInstall.h"
#include "installer/HomebrewFolder.h"
#include "installer/HomebrewJob.h"
#include "installer/HomebrewServices.h"
#include "installer/InstallVerification.h"
#include "installer/InstalledIdentity.h"
#include "installer/RoutedInstall.h"
#include "platform/SigningFacts.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <unistd.h>

namespace quillmoss {

namespace {

// Stands in when the offer gives no download size; the job uses the size only to scale progress.
constexpr qint64 unknownDownloadBytes = 60'000'000;

bool isWritableFolder(const QString &folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

} // namespace

// The first pass has the update: it makes sure the local Homebrew knows the offered version,
// looks into Homebrew's download and snapshots the app's data; the reinstall pass does none of
// that and never commits its archive.
QCoro::Task<Result<void, UpdateFailure>> HomebrewRoute::runPass(RoutedInstall &install, bool reinstallPass)
{
    const InstallRoutes &routes = install.routes;
    const std::optional<AvailableUpdate> &offered = install.record.update;
    // Left empty in the reinstall pass, which skips the checks below, while the token, installer
    // script flag and size still come from the offer.
    const std::optional<AvailableUpdate> update = reinstallPass ? std::nullopt : offered;
    const bool usesInstallerScript = offered && offered->caskInstaller.has_value();
    const QString token = offered ? offered->homebrewToken.value_or(QString()) : QString();
    if (token.isEmpty())
        co_return failedWith<void>(InstallError(InstallError::Case::notActionable));
    const std::optional<QString> brewPath = LocalBrewScanner::brewPath(routes.direct.package.paths);
    if (!brewPath)
        co_return failedWith<void>(InstallError(InstallError::Case::brewNotFound));
    // Only a known, different owner stops the update; when the owner cannot be read, the pass goes
    // on.
    const std::optional<QString> owner = HomebrewFolder::owner(*brewPath, routes.direct.package.paths);
    if (owner && *owner != routes.userName)
        co_return failedWith<void>(InstallError::homebrewOwnedByAnother(*owner));

    SparkleInstall::AppProcesses processes = routes.direct.package.processes;
    Clock &clock = processes.clock;
    co_await m_metadata.refresh(*brewPath, clock, install.job.cancel);
    // Cancellation during the refresh is caught here, before anything about the installed app is
    // touched.
    if (install.job.cancel.stop_requested())
        co_return failedWith<void>(InstallError(InstallError::Case::cancelled));

    KeptVersions &kept = routes.direct.package.kept;
    const HomebrewServices services{clock, routes.direct.scanner, kept, routes.direct.package.helper, routes.artifacts};
    const QUrl appURL = install.appURL();
    const QString bundleIdentifier = install.bundleIdentifier();
    HomebrewJob job;
    job.brewPath = *brewPath;
    job.token = token;
    job.bundleID = bundleIdentifier;
    job.appURL = appURL;
    // The parent of the bundle: "/Applications/Foo.app" gives "/Applications", so brew works on
    // the copy the user has.
    job.appDirectory = QFileInfo(appURL.toLocalFile()).path();
    job.expectedBytes = offered && offered->downloadSize ? *offered->downloadSize : unknownDownloadBytes;
    job.options = install.options;
    job.run = install.job;

    if (update) {
        // Brew's knowledge of the version is settled before its download is inspected, and both
        // come before the app is quit, so a refusal at either step leaves the app running.
        const Result<void, UpdateFailure> current =
            co_await m_metadata.ensureCurrent(*brewPath, token, update->shortVersion, clock, install.job.cancel);
        if (!current)
            co_return current;
        const Result<std::optional<InstalledApp>, UpdateFailure> download =
            co_await CaskDownloadCheck::check(job, *update, services);
        if (!download)
            co_return failedWith<void>(download.error());
        // Empty when the download gives no reason to depart from the plan. The reinstall pass
        // leaves this alone, so a value found in the first pass still holds for its verification.
        install.expectedApp = *download;
    }

    if (!bundleIdentifier.isEmpty()) {
        qCInfo(lcInstaller).noquote() << QStringLiteral("%1: quitting the app before Homebrew replaces it").arg(token);
        const Result<void, SparkleInstall::QuitError> quit =
            co_await SparkleInstall::quitApp(processes, appURL, std::nullopt, install.job.cancel);
        if (!quit)
            co_return failedWith<void>(updateFailure(SparkleInstall::widened(quit.error())));
    }

    // When the app's folder cannot be written, the in-app install takes over and the pass ends
    // here, before archiving, because that install does its own keeping of the old version. A cask
    // with an installer script stays with brew, which then runs with the askpass flag.
    if (!usesInstallerScript && !isWritableFolder(job.appDirectory))
        co_return co_await HomebrewArtifactInstall::install(job, services);

    // Team and archive both describe the old copy, so they must be taken before brew replaces it.
    // A failed archive is logged but does not stop the update.
    const std::optional<QString> previousTeam = SigningFacts::teamIdentifier(appURL);
    const std::optional<QUrl> archive = co_await kept.archivePreviousVersion(appURL, bundleIdentifier, 0);
    if (!archive)
        qCCritical(lcInstaller).noquote()
            << QStringLiteral("Could not archive %1 before the Homebrew update; rollback will not be available")
                   .arg(QFileInfo(appURL.toLocalFile()).fileName());
    if (install.options.keepPrevious && !reinstallPass)
        co_await kept.snapshotDataBeforeUpdate(archive, appURL, bundleIdentifier);

    // Without an archive of its own, brew's in-app fallback keeps the previous version.
    job.options.keepPrevious = install.options.keepPrevious && !archive;
    // The reinstall flag is set only in the second pass; taking over an app follows the user's
    // option in both.
    CaskCommandSequence::Flags flags;
    flags.reinstall = reinstallPass;
    flags.install = install.options.allowTakeOver;
    flags.useAskpass = usesInstallerScript;
    const Result<void, UpdateFailure> upgraded = co_await CaskCommandSequence::run(job, flags, services);
    if (!upgraded) {
        kept.removeContainingFolder(archive);
        co_return upgraded;
    }
    // A successful brew run is not enough: the app now at the path is checked against the old
    // bundle identifier and team, and only then is the archive's fate decided.
    const Result<void, SparkleInstall::Failure> identity = co_await InstalledIdentity::verify(
        routes.direct.scanner, kept, appURL, bundleIdentifier, previousTeam, archive);
    if (!identity) {
        kept.removeContainingFolder(archive);
        co_return failedWith<void>(identity.error());
    }
    // The reinstall pass removes its archive because that holds what the first pass installed, not
    // the version the user had before the update.
    if (install.options.keepPrevious && !reinstallPass)
        co_await kept.commitArchivedVersion(archive, bundleIdentifier);
    else
        kept.removeContainingFolder(archive);
    co_return Result<void, UpdateFailure>();
}

HomebrewRoute::HomebrewRoute(BrewMetadata &metadata)
    : m_metadata(metadata)
{}

QCoro::Task<InstallRoute::Answer> HomebrewRoute::run(RoutedInstall &install)
{
    co_return installed(co_await update(install, false));
}

QCoro::Task<Result<InstalledApp, UpdateFailure>> HomebrewRoute::update(RoutedInstall &install, bool reinstallPass)
{
    using Form = InstallVerification::Form;
    // The callback refers to this route and the install, so both must outlive the verification
    // that may call it.
    auto reinstall = [this, &install] { return update(install, true); };
    const Result<void, UpdateFailure> pass = co_await runPass(install, reinstallPass);
    if (pass)
        co_return co_await InstallVerification::verify(
            install, reinstallPass ? Form::homebrewFinal : Form::homebrewFirstPass, reinstall);
    // A failed reinstall is final; the direct download below is tried only for the first pass.
    if (reinstallPass)
        co_return failedWith<InstalledApp>(pass.error());

    const QString name = install.record.app.name;
    qCCritical(lcInstaller).noquote() << QStringLiteral("Homebrew install failed for %1 error=%2")
                                             .arg(name, localizedDescription(pass.error(), QLocale(QLocale::English)));
    // Every other failure is returned as it is. The fallback needs all three: brew was not found,
    // the offer has a download address, and it is an https disk image or zip archive.
    const auto *error = std::get_if<InstallError>(&pass.error());
    const std::optional<QUrl> &download = install.offered().downloadURL;
    if (!error || error->kind != InstallError::Case::brewNotFound || !download
        || !DirectDownloadRoute::isDirectDownload(*download))
        co_return failedWith<InstalledApp>(pass.error());

    qCDebug(lcInstaller).noquote() << QStringLiteral("Falling back to direct cask download for %1").arg(name);
    // An expected version belongs to Homebrew's download, so it must not be held against the file
    // fetched directly.
    install.expectedApp.reset();
    const Result<void, SparkleInstall::InstallFailure> installedDirectly = co_await SparkleInstall::install(
        install.routes.direct, install.record.app, install.offered(), install.options.keepPrevious, install.job);
    if (!installedDirectly)
        co_return failedWith<InstalledApp>(updateFailure(installedDirectly.error()));
    // Verified in the same form as a first brew pass, with the reinstall callback still on offer.
    co_return co_await InstallVerification::verify(install, Form::homebrewFirstPass, reinstall);
}

} // namespace quillmoss
