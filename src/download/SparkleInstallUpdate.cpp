#include "download/SparkleInstallUpdate.h"

#include "core/Async.h"
#include "core/Log.h"
#include "core/VersionComparator.h"
#include "download/DownloadLog.h"
#include "download/SparkleInstallDelta.h"
#include "download/SparkleInstallFullDownload.h"
#include "download/SparkleInstallPlacement.h"
#include "download/SparkleInstallWorkFolder.h"
#include "platform/MinisignVerifier.h"
#include "records/AppScanner.h"
#include "records/UpdateSourceFacts.h"
#include "records/VersionDisplay.h"
#include "records/VersionReached.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace quillmoss::SparkleInstall {

namespace {

const QString workFolderPrefix = QStringLiteral("quillmoss-");

// How the download must be signed; missingSignature for a Tauri update that cannot be checked
// at all, before anything is fetched.
Result<SigningDemands, Failure> signingDemands(const InstalledApp &app, const AvailableUpdate &update)
{
    using Verification = UpdateSourceFacts::Verification;
    switch (UpdateSourceFacts::of(update.via).verification) {
    case Verification::minisignSignature:
        // A delta would bypass the minisign check, which covers the full download alone.
        if (update.deltaURL || !update.tauriPublicKey || !MinisignVerifier::isValidPublicKey(*update.tauriPublicKey)
            || !update.tauriSignature || !MinisignVerifier::parseSignature(*update.tauriSignature))
            return fail(Failure(Failure::Case::missingSignature));
        return SigningDemands{true, false};
    case Verification::edSignature:
        return SigningDemands{false, app.publicEDKey.has_value()};
    case Verification::feedDigests:
    case Verification::homebrewChecksum:
    case Verification::appStore:
    case Verification::none:
        break;
    }
    return SigningDemands{};
}

// A feed may pair a high short version with a low build; the bundle's own pair is what
// decides, compared as the program orders every installed version.
bool isOlder(const InstalledApp &arrived, const InstalledApp &installed)
{
    return VersionComparator::compare(arrived.shortVersion, arrived.buildVersion, installed.shortVersion,
                                      installed.buildVersion)
           == VersionOrder::ascending;
}

QString loggedURL(const std::optional<QUrl> &url)
{
    return url ? loggedUrl(*url) : QStringLiteral("no URL");
}

// Everything after the work folder was made; the caller removes it.
QCoro::Task<Result<void, InstallFailure>> installIn(InstallServices services, InstalledApp app, AvailableUpdate update,
                                                    QString folder, bool keepPrevious, HttpProgress progress,
                                                    StageCallback stage, CancelToken cancel)
{
    const Result<SigningDemands, Failure> demands = signingDemands(app, update);
    if (!demands)
        co_return fail(InstallFailure(demands.error()));

    std::optional<QString> newBundle;
    if (update.deltaURL) {
        const bool expectEdSignature = demands->edSignature;
        const Result<QString, DeltaError> patched =
            co_await applyDelta(services, app, update, folder, expectEdSignature, progress, cancel);
        if (patched)
            newBundle = *patched;
        else if (std::holds_alternative<CancellationError>(patched.error()))
            co_return fail(InstallFailure(CancellationError{}));
        else
            qCCritical(lcDownload).noquote() << QStringLiteral("Delta update failed; falling back to full download: %1")
                                                    .arg(std::get<QString>(patched.error()));
    }

    if (!newBundle) {
        const SigningDemands signing = *demands;
        const Result<QString, InstallFailure> file =
            co_await fetchFullDownload(services, app, update, folder, signing, std::move(progress), cancel);
        if (!file)
            co_return fail(file.error());
        const QString unpacked = QDir(folder).filePath(QStringLiteral("unpacked"));
        if (!QDir().mkpath(unpacked))
            co_return fail(InstallFailure(FileError{unpacked, QStringLiteral("The folder could not be created.")}));
        std::optional<NamingTriple> naming =
            NamingTriple{QFileInfo(app.path.toLocalFile()).fileName(), app.shortVersion, update.shortVersion};
        QString bundleIdentifier = app.bundleIdentifier;
        QString downloaded = *file;
        QStringList noHints;
        const Result<QString, StepError> found =
            co_await unpack(services.unpack, std::move(downloaded), unpacked, std::move(bundleIdentifier),
                            std::move(naming), std::move(noHints));
        if (!found) {
            const auto *failure = std::get_if<Failure>(&found.error());
            if (!failure || failure->kind != Failure::Case::packageInImage)
                co_return fail(widened(found.error()));
            QUrl package = failure->package;
            co_return co_await installFoundPackage(services, std::move(package), app, keepPrevious, stage, cancel);
        }
        newBundle = *found;
    }

    const AppScanner::Scanner *scanner = &services.scanner;
    const QUrl bundleURL = QUrl::fromLocalFile(*newBundle);
    const QUrl installedURL = app.path;
    auto read = [scanner, bundleURL, installedURL] {
        return std::pair{scanner->readApp(bundleURL, true), scanner->readApp(installedURL, true)};
    };
    const auto [arrived, current] = co_await runOffMain(std::move(read));
    // The scanner has logged why; what it costs is said here, since the install goes on.
    if (!arrived)
        qCWarning(lcDownload).noquote() << "the unpacked" << *newBundle
                                        << "could not be read; its version goes unchecked before it is put in place";
    if (arrived && !installedVersionReached(update, *arrived))
        co_return fail(InstallFailure(InstallError::notPublished(update.shortVersion, arrived->shortVersion)));
    // The copy on disk is what would be lost; the record may predate a change made meanwhile.
    const InstalledApp &installed = current ? *current : app;
    if (arrived && isOlder(*arrived, installed)) {
        const QString found = displayVersion(arrived->shortVersion, arrived->buildVersion);
        qCCritical(lcDownload).noquote() << QStringLiteral(
                                                "Not installing %1: the download holds %2, older than the installed %3")
                                                .arg(app.name, found,
                                                     displayVersion(installed.shortVersion, installed.buildVersion));
        co_return fail(InstallFailure(InstallError::notPublished(update.shortVersion, found)));
    }
    if (stage)
        stage(UpdateStage::installing);
    QString bundle = *newBundle;
    co_return co_await putInPlace(services, std::move(app), std::move(bundle), keepPrevious, true, cancel);
}

} // namespace

QCoro::Task<Result<void, InstallFailure>> install(InstallServices services, InstalledApp app, AvailableUpdate update,
                                                  bool keepPrevious, InstallJob job)
{
    qCInfo(lcDownload).noquote()
        << QStringLiteral("Starting update for %1 from %2").arg(app.name, loggedURL(update.downloadURL));
    if (services.sweepLeftovers)
        co_await services.sweepLeftovers(QFileInfo(app.path.toLocalFile()).absolutePath());
    QString temporaryFolder = services.temporaryFolder;
    QString prefix = workFolderPrefix;
    Result<WorkFolder, FileError> created = co_await WorkFolder::make(std::move(temporaryFolder), std::move(prefix));
    if (!created)
        co_return fail(InstallFailure(created.error()));
    WorkFolder folder = std::move(created).value();
    QString path = folder.path();
    const Result<void, InstallFailure> installed =
        co_await installIn(services, std::move(app), std::move(update), std::move(path), keepPrevious,
                           std::move(job.progress), std::move(job.stage), job.cancel);
    co_await folder.remove();
    co_return installed;
}

} // namespace quillmoss::SparkleInstall
