/*
 * Swaps a new bundle in for an installed app. replaceApp quits the app, runs the caller's hook,
 * and then either exchanges the bundles itself or hands the work to replaceWithHelper. The helper
 * is used at once when the app's folder is not writable, and as a second try when the exchange
 * failed and checkAppManagement allows it. Once Launch Services has forgotten the app, every way
 * out registers it again.
 */
#include "download/SparkleInstallReplace.h"

#include "core/Async.h"
#include "download/DownloadLog.h"
#include "download/PrivilegedCommand.h"
#include "download/SparkleInstallChecks.h"
#include "download/SparkleInstallWidened.h"
#include "platform/BundleSwap.h"
#include "platform/LaunchServices.h"

#include <QDir>
#include <QFileInfo>

namespace quillmoss::SparkleInstall {

namespace {

// Gives an absolute path without dots or a trailing slash: "/Applications/./Foo.app/" becomes
// "/Applications/Foo.app". Links are not resolved.
QString standardized(const QUrl &url)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(url.toLocalFile()));
}

} // namespace

// The token reaches only quitApp. After the app has quit, a stop request no longer interrupts the
// swap, so it cannot end halfway.
QCoro::Task<Result<void, ReplaceError>> replaceApp(ReplaceServices services, QUrl installed, QUrl newBundle,
                                                   BeforeSwap beforeSwap, CancelToken cancel)
{
    const QString installedPath = standardized(installed);
    const QString newPath = standardized(newBundle);
    const QUrl installedUrl = QUrl::fromLocalFile(installedPath);
    const QUrl newUrl = QUrl::fromLocalFile(newPath);

    // Without a display name, quitApp names the app after its bundle file if it will not quit.
    std::optional<QString> noDisplayName;
    const Result<void, QuitError> quit =
        co_await quitApp(services.processes, installedUrl, std::move(noDisplayName), cancel);
    if (!quit)
        co_return fail(widenedTo<ReplaceError>(quit.error()));
    // The hook has to finish before anything moves, since it relies on the installed app still
    // being at its path.
    if (beforeSwap) {
        QCoro::Task<void> hook = beforeSwap();
        co_await hook;
    }

    const BundleSwap *swap = &services.swap;
    // Asks about the folder that holds the app, "/Applications" for "/Applications/Foo.app", not
    // about the bundle itself.
    if (!swap->isWritable(QFileInfo(installedPath).absolutePath())) {
        qCInfo(lcDownload).noquote() << "Cannot write beside" << installedPath << "- the helper replaces it";
        co_return co_await replaceWithHelper(services.helper, installedUrl, newUrl);
    }

    // Launch Services forgets the installed copy while it is swapped, and reads what is there
    // afterwards; neither can stop the install.
    const LaunchServices launchServices(services.paths);
    co_await launchServices.unregisterBundle(installedPath);

    auto exchangeWork = [swap, newPath, installedPath] { return swap->exchange(newPath, installedPath); };
    const Result<QString, SystemError> exchanged = co_await runOffMain(std::move(exchangeWork));
    if (exchanged) {
        // The exchange answers with the path where the old bundle now lies. The new version is
        // already in place, so failing to delete the old one is logged and the install still
        // succeeds.
        const QString oldBundle = exchanged.value();
        auto removeWork = [swap, oldBundle] { return swap->remove(oldBundle); };
        const Result<void, SystemError> removed = co_await runOffMain(std::move(removeWork));
        if (!removed)
            qCWarning(lcDownload).noquote()
                << "The previous version stays at" << oldBundle << ":" << removed.error().message();
    } else {
        qCCritical(lcDownload).noquote() << "Replacing" << installedPath << "failed:" << exchanged.error().message();
        const SystemError error = exchanged.error();
        // The probe has three outcomes: a failure of its own is reported instead of the first
        // error, false keeps the file system's error, and true lets the helper try.
        auto probeWork = [error, installedUrl] { return checkAppManagement(error, installedUrl); };
        const Result<bool, Failure> helperMayPass = co_await runOffMain(std::move(probeWork));
        std::optional<ReplaceError> failure;
        if (!helperMayPass)
            failure = helperMayPass.error();
        else if (!helperMayPass.value())
            failure = error;
        // Still empty only when the helper may try. If the helper succeeds it stays empty, and the
        // code goes on to the shared last steps below.
        if (!failure) {
            Result<void, ReplaceError> helped = co_await replaceWithHelper(services.helper, installedUrl, newUrl);
            if (!helped)
                failure = helped.error();
        }
        if (failure) {
            // The installed copy is still there; it must not stay unregistered.
            co_await launchServices.registerBundle(installedPath);
            co_return fail(std::move(*failure));
        }
    }

    // Done on the installed path after the swap, and before registration; a failure here is only
    // logged.
    if (const Result<void, SystemError> cleared = swap->removeFinderInfo(installedPath); !cleared)
        qCWarning(lcDownload).noquote() << "Could not clear the Finder information of" << installedPath << ":"
                                        << cleared.error().message();
    co_await launchServices.registerBundle(installedPath);
    co_return {};
}

QCoro::Task<Result<void, ReplaceError>> replaceWithHelper(PrivilegedHelperCoordinator &helper, QUrl destination,
                                                          QUrl source)
{
    QString destinationPath = destination.toLocalFile();
    QString sourcePath = source.toLocalFile();
    const PrivilegedCommand::Outcome outcome =
        co_await PrivilegedCommand::replaceBundle(helper, std::move(destinationPath), std::move(sourcePath));
    if (outcome)
        co_return {};
    // Only the kind "failed" is turned into installFailed with the helper's message. Other kinds
    // keep their type, so callers can still tell them apart, and an error that is not a Failure is
    // a cancellation.
    if (const auto *failure = std::get_if<PrivilegedCommand::Failure>(&outcome.error())) {
        if (failure->kind == PrivilegedCommand::Failure::Case::failed)
            co_return fail(ReplaceError(Failure::installFailed(failure->message)));
        co_return fail(ReplaceError(*failure));
    }
    co_return fail(ReplaceError(CancellationError{}));
}

} // namespace quillmoss::SparkleInstall
