/*
 * Does the work that surrounds an install and leaves the install itself to a route object. The
 * update's source is mapped to one of the router's member routes, which runs on a RoutedInstall
 * state built from a fresh reading of the app, its space figures and its file stamps. The route's
 * answer is passed on unchanged; around it the router only reopens the app and releases the space.
 * Refusals drawn from the update come before the read from disk, and the state is built before the
 * route can touch the bundle.
 */
#include "installer/UpdateRouter.h"

#include "core/Async.h"
#include "core/Log.h"
#include "download/DownloadLog.h"
#include "download/SparkleInstallRunningApps.h"
#include "download/UpdateSpace.h"
#include "installer/DeveloperSignature.h"
#include "installer/FileStamp.h"
#include "installer/RoutedInstall.h"
#include "records/AppScanner.h"
#include "records/UpdatePolicy.h"
#include "records/UpdateSourceFacts.h"

#include <QFileInfo>

namespace quillmoss {

namespace {

using Answer = Result<std::optional<InstalledApp>, UpdateFailure>;

// The order matters: a manual reason refuses whatever the options say, while a take-over is
// refused only as long as allowTakeOver is false. An update with no manual reason and an unset
// takesOverCopy passes.
std::optional<UpdateFailure> manualRefusal(const AvailableUpdate &update, const InstalledApp &app, bool allowTakeOver)
{
    if (update.manualReason) {
        switch (*update.manualReason) {
        case ManualReason::newMajorApp:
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

} // namespace

// Only stores the function; it is first called when an install starts, so the router can be built
// before the things it hands out exist.
UpdateRouter::UpdateRouter(std::function<InstallRoutes()> routes)
    : m_routes(std::move(routes))
{}

// The pointer leads to a member of this router: the caller must not delete it, and it is valid
// only while the router lives. The same route object serves each install of its kind, so what
// belongs to one install travels in the state passed to run.
InstallRoute *UpdateRouter::routeFor(const AvailableUpdate &update)
{
    switch (update.via) {
    case UpdateSource::sparkle:
        return &m_direct;
    case UpdateSource::homebrew:
        return &m_homebrew;
    case UpdateSource::github:
    case UpdateSource::electronFeed:
    case UpdateSource::tauriFeed:
        // A GitHub release with both a download and release notes goes to the direct route, and
        // with notes alone to their page. An Electron or Tauri feed without a download gets no
        // route, even if it has notes.
        if (update.downloadURL)
            return &m_direct;
        if (update.via == UpdateSource::github && update.releaseNotesURL)
            return &m_releasePage;
        return nullptr;
    case UpdateSource::macAppStore:
        // The cast gives both arms of the conditional a common type, since pointers to two sibling
        // classes do not convert to each other.
        return update.installsInPlaceFromStore() ? static_cast<InstallRoute *>(&m_appStore) : &m_storePage;
    case UpdateSource::selfUpdating:
    case UpdateSource::unknown:
        return nullptr;
    }
    // Reached only with a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new source is left out.
    return nullptr;
}

QCoro::Task<Answer> UpdateRouter::install(AppRecord record, InstallOptions options, InstallJob job)
{
    // Held in the coroutine's frame for the whole install, so the pointer to the scanner and the
    // references taken below stay usable across each wait.
    InstallRoutes routes = m_routes();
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
    if (update.caskInstaller == CaskInstaller::scriptAsAdmin && !options.askpass)
        co_return failedWith<std::optional<InstalledApp>>(InstallError(InstallError::Case::needsPassword));

    // The path is copied into the lambda because the read happens off the main thread, and the
    // reading replaces the record's older view of the app.
    const AppScanner::Scanner *scanner = &routes.direct.scanner;
    auto readWork = [scanner, url = app.path] { return scanner->readApp(url, true); };
    std::optional<InstalledApp> before = co_await runOffMain(std::move(readWork));
    if (!before) {
        qCInfo(lcInstaller).noquote()
            << QStringLiteral("Skipping %1: the app is no longer at %2").arg(app.name, app.path.toLocalFile());
        co_return failedWith<std::optional<InstalledApp>>(InstallError(InstallError::Case::appMissing));
    }

    // The store checks what it installs itself; an app from anywhere else must carry a
    // developer's signature before anything replaces it.
    const bool fromStore = UpdateSourceFacts::of(update.via).verification == UpdateSourceFacts::Verification::appStore;
    const bool storeInPlace = fromStore && update.installsInPlaceFromStore();
    const QString bundleIdentifier = app.bundleIdentifier;
    qint64 appBytes = 0;
    if (!fromStore && !co_await DeveloperSignature::isPresent(app.path))
        co_return failedWith<std::optional<InstalledApp>>(
            SparkleInstall::Failure(SparkleInstall::Failure::Case::noDeveloperSignature));
    if (!fromStore || storeInPlace) {
        // The delta's size comes first because it stands for the smaller transfer: 12 MB of delta
        // beside a 300 MB download asks for 12 MB. If neither is known, the check is told so by an
        // empty optional.
        const std::optional<qint64> downloadBytes = update.deltaSize ? update.deltaSize : update.downloadSize;
        const UpdateSpace::SpaceCheck space =
            co_await routes.space.spaceCheck(app.path.toLocalFile(), bundleIdentifier, downloadBytes);
        if (!space.ok) {
            qCCritical(lcInstaller).noquote() << QStringLiteral("Not enough space to update %1: needs %2, has %3")
                                                     .arg(app.name)
                                                     .arg(space.required)
                                                     .arg(space.available);
            // This return skips the common ending below, so the reservation has to be released
            // here as well.
            routes.space.releaseReservation(bundleIdentifier);
            co_return failedWith<std::optional<InstalledApp>>(
                InstallError::notEnoughSpace(space.required, space.available));
        }
        // Stays 0 for an update left to the store's page, for which no space is checked.
        appBytes = space.appBytes;
    }

    const QString bundle = app.path.toLocalFile();
    // Designated initialisers must follow the order in which the members are declared, so a new
    // member has to be slotted in at its place. The stamps describe the bundle before the route
    // runs; taken later, they would describe the replacement.
    RoutedInstall state{.routes = routes,
                        .record = record,
                        .options = options,
                        .job = job,
                        .before = std::move(*before),
                        .appBytes = appBytes,
                        .bundleStamp = FileStamp::of(bundle),
                        .plistStamp = FileStamp::of(bundle + QStringLiteral("/Contents/Info.plist")),
                        .wasRunning = false,
                        .expectedApp = std::nullopt};

    qCInfo(lcInstaller).noquote() << QStringLiteral("Installing %1 via %2 token=%3 url=%4")
                                         .arg(app.name, rawValue(update.via), update.homebrewToken.value_or(QString()),
                                              update.downloadURL ? loggedUrl(*update.downloadURL) : QString());

    SparkleInstall::AppProcesses processes = routes.direct.package.processes;
    // The answer has to be fetched now, as a route may leave the app closed.
    state.wasRunning = SparkleInstall::isAppRunning(app.path, processes.apps);

    // Stands as the answer when no route fits the update; the ending below still runs and releases
    // the space.
    Answer routed = failedWith<std::optional<InstalledApp>>(InstallError(InstallError::Case::notActionable));
    if (InstallRoute *route = routeFor(update))
        routed = co_await route->run(state);

    // The one ending of every route, the reinstall pass included: the app back as it was
    // running, the reservation released exactly once. An update handed to the store's page
    // never quit the app, so there is nothing to reopen.
    const bool leftAlone = routed && !*routed;
    // Only a success that holds no app counts as left alone. A failed route does not, so an app
    // that it may have quit before failing is still reopened.
    if (state.wasRunning && !leftAlone)
        SparkleInstall::relaunchApp(app.path, processes.apps);
    routes.space.releaseReservation(bundleIdentifier);
    co_return routed;
}

} // namespace quillmoss
