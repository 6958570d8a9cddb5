/*
 * Takes an unpacked download through its last steps, by one of two routes. putInPlace checks a
 * bundle off the main thread, archives the installed version when asked, and leaves quitting and
 * swapping to replaceApp, which calls back for the data snapshot in between. installFoundPackage
 * hands a package to installPackage. Both turn the narrower errors of those calls into
 * InstallFailure.
 */
#include "download/SparkleInstallPlacement.h"

#include "core/Async.h"
#include "core/CancellationError.h"
#include "core/Deadline.h"
#include "download/DownloadLog.h"
#include "download/KeptVersions.h"
#include "download/SparkleInstallChecks.h"
#include "download/SparkleInstallPackage.h"
#include "platform/QuarantineRemover.h"
#include "platform/SystemFacts.h"

namespace quillmoss::SparkleInstall {

QCoro::Task<Result<void, InstallFailure>> putInPlace(InstallServices services, InstalledApp app, QString bundle,
                                                     bool keepPrevious, bool logMissingArchive, CancelToken cancel)
{
    QuarantineRemover *quarantine = &services.quarantine;
    const SystemFacts *facts = &services.facts;
    const QUrl installed = app.path;
    const QUrl newBundle = QUrl::fromLocalFile(bundle);
    // The system requirements come before the seal, so a bundle this Mac cannot run is refused
    // without the longer, time-limited signature check.
    auto checks = [quarantine, facts, installed, newBundle, cancel]() -> Result<void, Failure> {
        quarantine->removeQuarantine(newBundle.toLocalFile());
        if (auto runs = checkSystemRequirements(newBundle, *facts); !runs)
            return runs;
        return checkSignature(installed, newBundle, Deadline::after(sealCheckTimeLimit, cancel));
    };
    if (const Result<void, Failure> checked = co_await runOffMain(std::move(checks)); !checked) {
        // The seal check's deadline carries the cancel token, so a failure after a stop request is
        // reported as a cancellation and not as a bad bundle. If the checks pass despite the
        // request, quitApp looks at the token again before it signals anything.
        if (cancel.stop_requested())
            co_return fail(InstallFailure(CancellationError{}));
        co_return fail(InstallFailure(checked.error()));
    }

    KeptVersions *kept = &services.package.kept;
    const QString bundleIdentifier = app.bundleIdentifier;
    // Stays empty unless keepPrevious is set, so this route, unlike the package route, has no copy
    // when none was asked for.
    std::optional<QUrl> archive;
    if (keepPrevious) {
        const qint64 pendingBytes = 0;
        archive = co_await kept->archivePreviousVersion(installed, bundleIdentifier, pendingBytes);
        // A missing copy does not stop the update; it costs only the rollback.
        if (!archive && logMissingArchive) {
            qCCritical(lcDownload).noquote()
                << QStringLiteral("Could not archive %1 before updating; rollback will not be available").arg(app.name);
        }
    }

    // Captures by value because replaceApp runs it later, once the app has quit, so the data is
    // copied while the app is not writing to it.
    BeforeSwap snapshot = [kept, archive, installed, bundleIdentifier] {
        return kept->snapshotDataBeforeUpdate(archive, installed, bundleIdentifier);
    };
    const Result<void, ReplaceError> replaced =
        co_await replaceApp(services.replace, installed, newBundle, std::move(snapshot), cancel);
    // The new version did not go in, so the copy made for it is not filed.
    if (!replaced) {
        kept->removeContainingFolder(archive);
        co_return fail(widened(replaced.error()));
    }
    co_await kept->commitArchivedVersion(archive, bundleIdentifier);
    co_return {};
}

QCoro::Task<Result<void, InstallFailure>> installFoundPackage(InstallServices services, QUrl package, InstalledApp app,
                                                              bool keepPrevious, StageCallback stage,
                                                              CancelToken cancel)
{
    // The callback may be empty. It is told before the package route starts, so the stage also
    // covers the signer check.
    if (stage)
        stage(UpdateStage::installing);
    const Result<void, PackageError> installed =
        co_await installPackage(services.package, std::move(package), std::move(app), keepPrevious, cancel);
    if (!installed)
        co_return fail(widened(installed.error()));
    co_return {};
}

} // namespace quillmoss::SparkleInstall
