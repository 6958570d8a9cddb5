/*
 * Carries one update from the first refusals to the final answer. The install method turns down
 * what the record already rules out, reads the app afresh from disk, checks signature and space,
 * and packs the results into an Install state that the routes share. A switch on the update's
 * source then picks a direct download, Homebrew, the App Store or a page in the browser. Once
 * space has been checked, each way out has to release the reservation, and an app that was running
 * is reopened after the switch.
 */
#include "core/Async.h"
#include "core/Log.h"
#include "download/SparkleInstallRunningApps.h"
#include "download/SparkleInstallUpdate.h"
#include "download/UpdateSpace.h"
#include "installer/UpdateInstaller.h"
#include "installer/UpdateInstallerInstall.h"
#include "platform/UrlOpener.h"
#include "records/AppScanner.h"
#include "records/UpdatePolicy.h"

#include <QFileInfo>

namespace quillmoss {

namespace {

using Answer = Result<std::optional<InstalledApp>, UpdateFailure>;

// Pages come from feeds and lookups: only https ones are opened, and the store's own links
// where the store is meant.
QCoro::Task<void> openPage(UrlOpener &urls, QUrl page, bool storeLink)
{
    const QString scheme = page.scheme().toLower();
    // The storeLink flag adds the macappstore scheme and nothing else. A page that is turned down
    // is only logged: the task is void, so the caller carries on as if it had been opened.
    if (!page.isValid() || !(scheme == u"https" || (storeLink && scheme == u"macappstore"))) {
        qCWarning(lcInstaller).noquote() << "Not opening" << loggedUrl(page) << ": not an https page";
        co_return;
    }
    if (!co_await urls.open(page))
        qCWarning(lcInstaller).noquote() << "Could not open" << loggedUrl(page);
}

// Nothing returned means go ahead. A manual reason is weighed first, so allowTakeOver cannot
// override it; that option matters only for an update that takes over a copy, and an unset
// takesOverCopy counts as false.
std::optional<UpdateFailure> manualRefusal(const AvailableUpdate &update, const InstalledApp &app, bool allowTakeOver)
{
    if (update.manualReason) {
        switch (*update.manualReason) {
        case ManualReason::newMajorApp:
            // Names the app by the last part of its path on disk, not by its display name.
            return SparkleInstall::Failure::newMajorApp(QFileInfo(app.path.toLocalFile()).fileName());
        case ManualReason::noDeveloperSignature:
            return SparkleInstall::Failure(SparkleInstall::Failure::Case::noDeveloperSignature);
        case ManualReason::ownInstaller:
            return InstallError(InstallError::Case::notActionable);
        }
    }
    if (update.takesOverCopy.value_or(false) && !allowTakeOver)
        return InstallError(InstallError::Case::notActionable);
    return std::nullopt;
}

// An install that went through is not yet a success: the answer is whatever verification then
// finds for the same state. Errors of the download side are converted first, so the caller sees
// one failure type.
QCoro::Task<Result<InstalledApp, UpdateFailure>> directRoute(UpdateInstaller &installer,
                                                             UpdateInstaller::Install &state)
{
    const Result<void, SparkleInstall::InstallFailure> installed = co_await SparkleInstall::install(
        state.routes.direct, state.record.app, state.offered(), state.options.keepPrevious, state.job);
    if (!installed)
        co_return failedWith<InstalledApp>(updateFailure(installed.error()));
    co_return co_await installer.verifyInstalledUpdate(state, UpdateInstaller::Verification::otherRoutes);
}

} // namespace

// The arguments are taken by value because a coroutine outlives the caller's expression: the
// copies live in its frame across each suspension, and `app` below refers into one of them. A
// success without an app means that nothing was installed here.
QCoro::Task<Answer> UpdateInstaller::install(InstallRoutes routes, AppRecord record, InstallOptions options,
                                             InstallJob job)
{
    const InstalledApp &app = record.app;
    if (UpdatePolicy::isManagedBySetapp(app)) {
        qCInfo(lcInstaller).noquote() << QStringLiteral("Not installing %1: managed by %2").arg(app.name, u"setapp");
        co_return failedWith<std::optional<InstalledApp>>(InstallError::deferred(UpdatePolicy::DeferReason::setapp));
    }
    if (!record.update)
        co_return Answer(std::optional<InstalledApp>());
    const AvailableUpdate update = *record.update;
    if (std::optional<UpdateFailure> refusal = manualRefusal(update, app, options.allowTakeOver))
        co_return failedWith<std::optional<InstalledApp>>(std::move(*refusal));
    // A cask script that runs as admin needs a password, and without an askpass nothing could
    // supply it, so the job stops before any route has started.
    if (update.caskInstaller == CaskInstaller::scriptAsAdmin && !options.askpass)
        co_return failedWith<std::optional<InstalledApp>>(InstallError(InstallError::Case::needsPassword));

    // The work leaves the main thread, so the lambda holds its own copy of the path; the scanner
    // is only pointed to and must stay alive until the read has finished.
    const AppScanner::Scanner *scanner = &routes.direct.scanner;
    auto readWork = [scanner, url = app.path] { return scanner->readApp(url, true); };
    // The record may be older than the disk, so this reading, and not the record's copy, becomes
    // the state's `before`. No reading is taken to mean that the app is gone.
    std::optional<InstalledApp> before = co_await runOffMain(std::move(readWork));
    if (!before) {
        qCInfo(lcInstaller).noquote()
            << QStringLiteral("Skipping %1: the app is no longer at %2").arg(app.name, app.path.toLocalFile());
        co_return failedWith<std::optional<InstalledApp>>(InstallError(InstallError::Case::appMissing));
    }

    const bool fromStore = update.via == UpdateSource::macAppStore;
    // Splits the store's updates in two: those installed in place need space like any other, while
    // those left to the store's page skip both the signature and the space check.
    const bool storeInPlace = fromStore && update.installsInPlaceFromStore();
    const QString bundleIdentifier = app.bundleIdentifier;
    qint64 appBytes = 0;
    // Looks at the copy now on disk, before anything is downloaded. The left side is tested first,
    // so a store app never starts the check.
    if (!fromStore && !co_await hasDeveloperSignature(app.path))
        co_return failedWith<std::optional<InstalledApp>>(
            SparkleInstall::Failure(SparkleInstall::Failure::Case::noDeveloperSignature));
    if (!fromStore || storeInPlace) {
        // A delta is counted in place of the full download when its size is known: with a delta of
        // 5 MB and a download of 80 MB, 5 MB is passed on. With neither size known, the check gets
        // nothing and has to do without.
        const std::optional<qint64> downloadBytes = update.deltaSize ? update.deltaSize : update.downloadSize;
        const UpdateSpace::SpaceCheck space =
            co_await routes.space.spaceCheck(app.path.toLocalFile(), bundleIdentifier, downloadBytes);
        if (!space.ok) {
            qCCritical(lcInstaller).noquote() << QStringLiteral("Not enough space to update %1: needs %2, has %3")
                                                     .arg(app.name)
                                                     .arg(space.required)
                                                     .arg(space.available);
            routes.space.releaseReservation(bundleIdentifier);
            co_return failedWith<std::optional<InstalledApp>>(
                InstallError::notEnoughSpace(space.required, space.available));
        }
        appBytes = space.appBytes;
    }

    const QString bundle = app.path.toLocalFile();
    // Both stamps have to be taken before a route runs, as they are the baseline for telling
    // whether the bundle changed. `before` is moved from here and must not be read afterwards.
    Install state{.routes = routes,
                  .record = record,
                  .options = options,
                  .job = job,
                  .before = std::move(*before),
                  .appBytes = appBytes,
                  .bundleStamp = fileStamp(bundle),
                  .plistStamp = fileStamp(bundle + QStringLiteral("/Contents/Info.plist")),
                  .wasRunning = false,
                  .expectedApp = std::nullopt};

    qCInfo(lcInstaller).noquote() << QStringLiteral("Installing %1 via %2 token=%3 url=%4")
                                         .arg(app.name, rawValue(update.via), update.homebrewToken.value_or(QString()),
                                              update.downloadURL ? loggedUrl(*update.downloadURL) : QString());

    SparkleInstall::AppProcesses processes = routes.direct.package.processes;
    // Asked before the route starts, because the app may have been quit by the time the route
    // ends.
    state.wasRunning = SparkleInstall::isAppRunning(app.path, processes.apps);

    // Starts as a refusal, so a branch that assigns nothing, such as a self-updating app, ends as
    // notActionable.
    Result<InstalledApp, UpdateFailure> routed =
        failedWith<InstalledApp>(InstallError(InstallError::Case::notActionable));
    switch (update.via) {
    case UpdateSource::sparkle:
        routed = co_await directRoute(*this, state);
        break;
    case UpdateSource::homebrew:
        routed = co_await updateWithHomebrew(state, false);
        break;
    case UpdateSource::github:
    case UpdateSource::electronFeed:
    case UpdateSource::tauriFeed:
        // A download address wins over a page. A GitHub release with only release notes has them
        // opened and still answers notActionable, since nothing was installed; the other two feeds
        // without an address just keep the refusal.
        if (update.downloadURL) {
            routed = co_await directRoute(*this, state);
        } else if (update.via == UpdateSource::github && update.releaseNotesURL) {
            co_await openPage(routes.urls, *update.releaseNotesURL, false);
        }
        break;
    case UpdateSource::macAppStore:
        // Returns from inside the switch, so it releases the reservation itself. It passes by the
        // relaunch below, as opening a page does not quit the app.
        if (!storeInPlace) {
            co_await openPage(routes.urls,
                              update.storeURL.value_or(QUrl(QStringLiteral("macappstore://showUpdatesPage"))), true);
            routes.space.releaseReservation(bundleIdentifier);
            co_return Answer(std::optional<InstalledApp>());
        } else {
            const Result<void, UpdateFailure> fromAppStore =
                co_await updateFromAppStore(routes, record, options, appBytes, job);
            // The store's own success is not taken as final: the app goes through the same
            // verification as a direct download.
            if (fromAppStore)
                routed = co_await verifyInstalledUpdate(state, Verification::otherRoutes);
            else
                routed = failedWith<InstalledApp>(fromAppStore.error());
        }
        break;
    case UpdateSource::selfUpdating:
    case UpdateSource::unknown:
        break;
    }

    // The one ending of every route, the reinstall pass included: the app back as it was
    // running, the reservation released exactly once.
    if (state.wasRunning)
        SparkleInstall::relaunchApp(app.path, processes.apps);
    routes.space.releaseReservation(bundleIdentifier);
    if (!routed)
        co_return failedWith<std::optional<InstalledApp>>(routed.error());
    co_return Answer(std::optional<InstalledApp>(std::move(*routed)));
}

} // namespace quillmoss
