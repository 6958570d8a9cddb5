/*
 * Has brew download a cask, finds the file and installs it without brew's own install step. The
 * checked token serves both the fetch and the lookup, and a probe of the file then picks the
 * branch: a flat package goes to the privileged helper, an archive or disk image to the artifact
 * installer. The package branch archives the old app first and checks the new one's identity
 * afterwards; the archive branch leaves that work to the installer it calls.
 */
#include "installer/HomebrewArtifactInstall.h"

#include "core/Async.h"
#include "download/DownloadLog.h"
#include "download/KeptVersions.h"
#include "download/PrivilegedCommand.h"
#include "installer/BrewArguments.h"
#include "installer/BrewCommand.h"
#include "installer/BrewOutputText.h"
#include "installer/BrewProcess.h"
#include "installer/BrewRunResult.h"
#include "installer/CaskArtifacts.h"
#include "installer/CaskQueries.h"
#include "installer/CaskToken.h"
#include "installer/InstalledIdentity.h"
#include "installer/PackageProbe.h"
#include "platform/SigningFacts.h"
#include "records/AppScanner.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quillmoss::HomebrewArtifactInstall {

namespace {

using Outcome = Result<void, UpdateFailure>;

// The helper's error is one of several types. A real failure is passed on as it is, and what
// remains is reported as a cancelled install.
UpdateFailure helperFailure(const PrivilegedCommand::Error &error)
{
    if (const auto *failure = std::get_if<PrivilegedCommand::Failure>(&error))
        return *failure;
    return InstallError(InstallError::Case::cancelled);
}

void report(const HomebrewJob &job, UpdateStage stage)
{
    if (job.run.stage)
        job.run.stage(stage);
}

// What the package install needs to know of the installed copy before the helper replaces it.
struct BeforePackage {
    // The signing team of the old copy, which the identity check receives after the install; empty
    // when none could be read.
    std::optional<QString> team;
    std::optional<QUrl> kept;
};

// A flat package goes through the privileged helper. The installed version is archived
// whatever the job says, so a package that put another app there can be undone.
QCoro::Task<Outcome> installPackageArtifact(HomebrewJob job, QString package, HomebrewServices services)
{
    report(job, UpdateStage::installing);
    auto readTeam = [app = job.appURL] { return SigningFacts::teamIdentifier(app); };
    BeforePackage before;
    // Must be read before the helper runs, since afterwards the bundle at this path may already be
    // the new one.
    before.team = co_await runOffMain(std::move(readTeam));
    // The store stages its copy from the main thread; it does its file work off it.
    QUrl app = job.appURL;
    QString bundleID = job.bundleID;
    // The archive has to exist before the package is installed, because it is what the identity
    // check is given to work with once the old copy has been replaced.
    before.kept = co_await services.kept.archivePreviousVersion(std::move(app), std::move(bundleID), 0);
    // The app's data is snapshotted only when the user keeps previous versions; the archive above
    // is made either way.
    if (job.options.keepPrevious)
        co_await services.kept.snapshotDataBeforeUpdate(before.kept, job.appURL, job.bundleID);

    const PrivilegedCommand::Outcome installed = co_await PrivilegedCommand::installPackage(services.helper, package);
    if (!installed) {
        // Without a finished install the archive will not become a kept version, so its folder is
        // removed before the failure is returned.
        services.kept.removeContainingFolder(before.kept);
        co_return failedWith<void>(helperFailure(installed.error()));
    }
    // The archive is passed in here, so its folder may be removed only after this check has ended,
    // whatever its result.
    const Result<void, SparkleInstall::Failure> identity = co_await InstalledIdentity::verify(
        services.scanner, services.kept, job.appURL, job.bundleID, before.team, before.kept);
    if (!identity) {
        services.kept.removeContainingFolder(before.kept);
        co_return failedWith<void>(identity.error());
    }
    // Each path ends the archive's temporary life: it is committed as a kept version here, or
    // removed when the user does not keep one.
    if (job.options.keepPrevious)
        co_await services.kept.commitArchivedVersion(before.kept, job.bundleID);
    else
        services.kept.removeContainingFolder(before.kept);
    co_return Outcome();
}

// An archive or disk image is installed as a direct download would be, for the app as it is
// on disk now.
QCoro::Task<Outcome> installArchiveArtifact(HomebrewJob job, QString artifact, QStringList packageHints,
                                            HomebrewServices services)
{
    // The closure runs on another thread and holds only a pointer to the scanner and its own copy
    // of the URL, so the scanner must live until the read is done.
    const AppScanner::Scanner *scanner = &services.scanner;
    auto read = [scanner, url = job.appURL] { return scanner->readApp(url, true); };
    const std::optional<InstalledApp> current = co_await runOffMain(std::move(read));

    InstalledApp app;
    app.bundleIdentifier = job.bundleID;
    app.name = QFileInfo(job.appURL.path()).completeBaseName();
    app.path = job.appURL;
    // Identity, name and path come from the job, so an app that cannot be read still gets a
    // complete record, with "0" as its version.
    app.shortVersion = current ? current->shortVersion : QStringLiteral("0");
    app.source = UpdateSource::homebrew;
    QUrl file = QUrl::fromLocalFile(artifact);
    std::function<void(UpdateStage)> stage = job.run.stage;
    co_return co_await services.artifacts.installArchive(std::move(file), std::move(app), job.options.keepPrevious,
                                                         std::move(packageHints), std::move(stage));
}

} // namespace

QCoro::Task<Result<void, UpdateFailure>> install(HomebrewJob job, HomebrewServices services)
{
    const CancelToken cancel = job.run.cancel;
    const Result<CaskToken, InstallError> token = CaskToken::parse(job.token);
    if (!token)
        co_return failedWith<void>(token.error());
    report(job, UpdateStage::downloading);

    BrewCommand fetch;
    fetch.brewPath = job.brewPath;
    fetch.arguments = BrewArguments::forcedFetch(*token);
    fetch.expectedBytes = job.expectedBytes;
    fetch.progress = job.run.progress;
    fetch.stage = job.run.stage;
    const Result<BrewRunResult, UpdateFailure> fetched =
        co_await BrewProcess::run(std::move(fetch), services.clock, cancel);
    if (!fetched)
        co_return failedWith<void>(fetched.error());
    // A run that started but ended badly is told apart from one that could not run: here the
    // failure text is drawn from what brew printed.
    if (fetched->status != 0)
        co_return failedWith<void>(
            InstallError::brewFailed(BrewOutputText::brewFailureText(fetched->readerText(), job.token)));

    // Asked only after the fetch has succeeded, because the lookup accepts nothing but a file that
    // exists on disk by now.
    const Result<std::optional<QString>, UpdateFailure> lookup =
        co_await CaskQueries::homebrewArtifact(job.brewPath, *token, job.expectedBytes, services.clock, cancel);
    if (!lookup)
        co_return failedWith<void>(lookup.error());
    if (!*lookup) {
        co_return failedWith<void>(InstallError::brewFailed(
            QCoreApplication::translate("Quillmoss",
                                        "Homebrew downloaded %1, but Quillmoss could not find the installer artifact.")
                .arg(job.token)));
    }
    const QString artifact = **lookup;
    qCDebug(lcInstaller).noquote() << QStringLiteral("Using Homebrew artifact %1 for %2").arg(artifact, job.token);

    // Queried while the job is still whole, as both branches below move it away. A failed query
    // gives an empty list and does not stop the install.
    QStringList packageHints = co_await CaskQueries::caskPackages(job.brewPath, job.token, services.clock);
    switch (PackageProbe::isInstallerPackage(artifact)) {
    case PackageProbe::Kind::package:
        co_return co_await installPackageArtifact(std::move(job), artifact, services);
    // The suffix is compared in lower case, so "App.ZIP" goes on to the archive install and
    // "App.bin" is refused as unsupported.
    case PackageProbe::Kind::zipOrUnreadable:
        // A zip archive tells itself by its name; anything else starting so is no format we
        // can open.
        if (QFileInfo(artifact).suffix().toLower() != u"zip")
            co_return failedWith<void>(InstallError::unsupportedHomebrewArtifact(job.token));
        break;
    case PackageProbe::Kind::other:
        break;
    }
    co_return co_await installArchiveArtifact(std::move(job), artifact, std::move(packageHints), services);
}

} // namespace quillmoss::HomebrewArtifactInstall
