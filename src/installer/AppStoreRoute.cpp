#include "installer/AppStoreRoute.h"

#include "core/Async.h"
#include "core/CancelToken.h"
#include "core/TaskHandle.h"
#include "download/DownloadLog.h"
#include "download/KeptVersions.h"
#include "download/PrivilegedCommand.h"
#include "download/PrivilegedHelperCoordinator.h"
#include "download/SparkleInstallRunningApps.h"
#include "installer/InstallVerification.h"
#include "installer/InstalledIdentity.h"
#include "installer/RoutedInstall.h"
#include "platform/SigningFacts.h"
#include "records/AppScanner.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace quillmoss {

namespace {

using Outcome = Result<void, UpdateFailure>;

constexpr qint64 smallestTotal = 1'000'000;
constexpr qint64 largest = std::numeric_limits<qint64>::max();
constexpr qint64 smallest = std::numeric_limits<qint64>::min();

// Sizes come from the store's lookup: a sum past the range stands for "more than any disk
// holds", which the backup's space check then refuses.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? largest : smallest;
    return sum;
}

qint64 progressTotal(const AvailableUpdate &update)
{
    const qint64 size = update.downloadSize.value_or(0);
    return size > smallestTotal ? size : smallestTotal;
}

// The share of `total` that `fraction` stands for, truncated. A total near the top of the
// range makes the product round up past it, so the answer is kept within 0...total.
qint64 receivedBytes(double fraction, qint64 total)
{
    if (!(fraction > 0))
        return 0;
    const double product = fraction * double(total);
    // 2^63 is exact as a double; anything from it on no longer fits.
    if (!std::isfinite(product) || product >= 9223372036854775808.0)
        return total;
    return std::min(qint64(product), total);
}

// Turns the helper's phases into the job's progress and stage. Called on whatever thread
// delivers the helper's messages, so it touches nothing but its own copies.
std::function<void(StoreUpdatePhase, double)> phaseReporter(qint64 total, InstallJob::Progress progress,
                                                            InstallJob::Stage stage)
{
    return [total, progress = std::move(progress), stage = std::move(stage)](StoreUpdatePhase phase, double fraction) {
        switch (phase) {
        case StoreUpdatePhase::preparing:
            return;
        case StoreUpdatePhase::downloading:
            if (progress)
                progress(receivedBytes(fraction, total), total);
            return;
        case StoreUpdatePhase::installing:
            if (progress)
                progress(total, total);
            if (stage)
                stage(UpdateStage::installing);
            return;
        }
    };
}

// A refusal means the store already installs: the job hears of it as its point of no return,
// so it waits for the update's real end instead of reporting a cancel that did not happen.
QCoro::Task<void> callOff(PrivilegedHelperCoordinator *helper, qint64 storeID,
                          std::function<void(StoreUpdatePhase, double)> phases)
{
    const bool cancelled = co_await PrivilegedCommand::cancelStoreUpdate(*helper, storeID);
    qCDebug(lcInstaller) << "App Store update" << storeID << (cancelled ? "called off" : "not called off");
    if (!cancelled)
        phases(StoreUpdatePhase::installing, 1.0);
}

// Has the helper run the store update; a cancel meanwhile asks the helper to call it off,
// without anyone waiting for that answer: a refusal means the store already installs, and the
// update then runs to its end. Once the helper has answered there is nothing left to call off.
QCoro::Task<PrivilegedCommand::Outcome> updateWithCancelHook(PrivilegedHelperCoordinator &helper, qint64 storeID,
                                                             QString app,
                                                             std::function<void(StoreUpdatePhase, double)> phases,
                                                             CancelToken cancel)
{
    QObject anchor;
    PrivilegedHelperCoordinator *coordinator = &helper;
    // The cancel reads the coordinator only before its first wait, so it may outlive the
    // update.
    const CancelHook hook(cancel, &anchor, [coordinator, storeID, phases] {
        TaskHandle::start(
            [coordinator, storeID, phases](CancelToken) { return callOff(coordinator, storeID, phases); });
    });
    PrivilegedCommand::Outcome outcome =
        co_await PrivilegedCommand::updateStoreApp(helper, storeID, std::move(app), std::move(phases));
    co_return outcome;
}

// Every failure after the quit: a staged copy is never kept for an update that failed, and
// whatever is not already one of the errors the queue tells apart is the store's failure
// with the error's own text.
UpdateFailure mapped(UpdateFailure failure, KeptVersions &kept, const std::optional<QUrl> &staged,
                     const QString &appName)
{
    kept.removeContainingFolder(staged);
    const auto *helper = std::get_if<PrivilegedCommand::Failure>(&failure);
    if (!helper || helper->kind == PrivilegedCommand::Failure::Case::cancelled)
        return failure;
    const QString description = helper->errorDescription();
    qCCritical(lcInstaller).noquote() << QStringLiteral("App Store update failed for %1: %2").arg(appName, description);
    return InstallError::appStoreFailed(description);
}

} // namespace

QCoro::Task<InstallRoute::Answer> AppStoreRoute::run(RoutedInstall &install)
{
    const Result<void, UpdateFailure> fromAppStore =
        co_await updateFromAppStore(install.routes, install.record, install.options, install.appBytes, install.job);
    if (!fromAppStore)
        co_return failedWith<std::optional<InstalledApp>>(fromAppStore.error());
    co_return installed(co_await InstallVerification::verify(install, InstallVerification::Form::otherRoutes));
}

QCoro::Task<Result<void, UpdateFailure>> AppStoreRoute::updateFromAppStore(InstallRoutes routes, AppRecord record,
                                                                           InstallOptions options, qint64 appBytes,
                                                                           InstallJob job)
{
    if (!record.update)
        co_return failedWith<void>(InstallError(InstallError::Case::notActionable));
    const AvailableUpdate update = *record.update;
    const qint64 storeID = update.appStoreID.value_or(0);
    const CancelToken cancel = job.cancel;
    const QUrl app = record.app.path;
    const QString bundleID = record.app.bundleIdentifier;
    const QString name = record.app.name;
    const qint64 total = progressTotal(update);
    const AppScanner::Scanner *scanner = &routes.direct.scanner;
    KeptVersions &kept = routes.direct.package.kept;

    auto readWork = [scanner, app] { return scanner->readApp(app, true); };
    const std::optional<InstalledApp> before = co_await runOffMain(readWork);
    if (job.progress)
        job.progress(0, total);
    // Nothing has been touched yet: the app keeps running.
    if (cancel.stop_requested())
        co_return failedWith<void>(InstallError(InstallError::Case::cancelled));

    qCInfo(lcInstaller).noquote() << QStringLiteral("%1: quitting the app before the App Store update").arg(name);
    QUrl quitBundle = app;
    std::optional<QString> noDisplayName;
    const Result<void, SparkleInstall::QuitError> quit = co_await SparkleInstall::quitApp(
        routes.direct.package.processes, std::move(quitBundle), std::move(noDisplayName), cancel);
    if (!quit)
        co_return failedWith<void>(updateFailure(SparkleInstall::widened(quit.error())));

    auto teamWork = [app] { return SigningFacts::teamIdentifier(app); };
    std::optional<QString> previousTeam = co_await runOffMain(teamWork);

    std::optional<QUrl> staged;
    if (options.keepPrevious) {
        const qint64 pendingBytes = saturatingAdd(update.downloadSize.value_or(0), appBytes);
        // The store does its file work off the main thread.
        QUrl archived = app;
        QString archivedID = bundleID;
        staged = co_await kept.archivePreviousVersion(std::move(archived), std::move(archivedID), pendingBytes);
        co_await kept.snapshotDataBeforeUpdate(staged, app, bundleID);
    }
    if (cancel.stop_requested())
        co_return failedWith<void>(mapped(InstallError(InstallError::Case::cancelled), kept, staged, name));

    std::function<void(StoreUpdatePhase, double)> phases = phaseReporter(total, job.progress, job.stage);
    QString appPath = app.toLocalFile();
    const PrivilegedCommand::Outcome helped = co_await updateWithCancelHook(
        routes.direct.package.helper, storeID, std::move(appPath), std::move(phases), cancel);
    if (!helped)
        co_return failedWith<void>(mapped(updateFailure(SparkleInstall::widened(helped.error())), kept, staged, name));

    QUrl checked = app;
    QString checkedID = bundleID;
    std::optional<QUrl> keptArchive = staged;
    const Result<void, SparkleInstall::Failure> identity = co_await InstalledIdentity::verify(
        *scanner, kept, std::move(checked), std::move(checkedID), std::move(previousTeam), std::move(keptArchive));
    if (!identity)
        co_return failedWith<void>(mapped(identity.error(), kept, staged, name));

    const std::optional<InstalledApp> after = co_await runOffMain(readWork);
    if (InstalledApp::sameVersion(before, after)) {
        qCCritical(lcInstaller).noquote()
            << QStringLiteral("App Store update of %1 finished, but the app is unchanged").arg(name);
        const QString unchanged =
            QCoreApplication::translate("Quillmoss", "It finished without error, but the app didn’t change.");
        co_return failedWith<void>(mapped(InstallError::appStoreFailed(unchanged), kept, staged, name));
    }

    if (options.keepPrevious)
        co_await kept.commitArchivedVersion(staged, bundleID);
    else
        kept.removeContainingFolder(staged);
    co_return Outcome();
}

} // namespace quillmoss
