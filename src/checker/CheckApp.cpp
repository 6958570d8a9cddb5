#include "checker/UpdateChecker.h"

#include "checker/CheckerLog.h"
#include "core/Utf8Text.h"
#include "feeds/ElectronFeed.h"
#include "feeds/GitHubCatalog.h"
#include "feeds/SourcesList.h"
#include "platform/RegularFile.h"
#include "records/AppScanner.h"
#include "records/UpdatePolicy.h"

namespace quillmoss {

namespace {

// An updater settings file is a few lines; a larger one is not what we look for.
constexpr qsizetype maxUpdaterFileBytes = 1024 * 1024;

// The feed named by the Electron updater settings inside the bundle. A file that is missing,
// too large or not wholly UTF-8 counts as absent.
std::optional<QUrl> electronFeedURL(const InstalledApp &app)
{
    if (!app.path.isLocalFile())
        return std::nullopt;
    const QString path = app.path.toLocalFile() + QStringLiteral("/Contents/Resources/app-update.yml");
    const auto bytes = readRegularFilePrefix(path, maxUpdaterFileBytes + 1);
    if (!bytes)
        return std::nullopt;
    const auto text = bytes->size() <= maxUpdaterFileBytes ? utf8Text(*bytes) : std::nullopt;
    if (!text) {
        qCWarning(lcUpdater).noquote() << "passed over" << path << ": too large or not UTF-8 text";
        return std::nullopt;
    }
    return ElectronFeed::feedURL(*text);
}

// Links that may name the app's GitHub project besides the app's own files. The sources list
// comes last: the maker's hint is only a fallback for what the app and its casks say.
QList<QUrl> repositoryHints(const InstalledApp &app, const CheckContext &context,
                            const std::optional<LocalBrewScanner::InstalledCask> &localCask, bool caskMismatch)
{
    QList<QUrl> hints = UpdateChecker::caskPageURLs(app, context.catalog);
    if (caskMismatch && localCask) {
        if (localCask->homepage)
            hints.append(*localCask->homepage);
        if (localCask->downloadURL)
            hints.append(*localCask->downloadURL);
    }
    if (const auto url = context.sources->gitHubURL(app.bundleIdentifier))
        hints.append(*url);
    return hints;
}

// No source settled the check. An app that named an appcast which did not decide it no longer
// counts as one; an app without a known source whose cask updates it by itself is told so.
AppRecord unsettledRecord(InstalledApp app, const CheckContext &context, const CaskMismatches &mismatches)
{
    if (app.source == UpdateSource::sparkle)
        app.source = UpdateSource::unknown;
    if (app.source == UpdateSource::unknown) {
        auto entry = context.catalog.entryForBundleID(app.bundleIdentifier);
        if (!entry)
            entry = UpdateChecker::caskEntry(app, context.catalog, mismatches);
        if (entry && entry->autoUpdates)
            app.source = UpdateSource::selfUpdating;
    }
    AppRecord record;
    record.app = std::move(app);
    return record;
}

} // namespace

// Follows the choice checkApp makes below; the two must agree.
std::optional<QUrl> UpdateChecker::appcastToAsk(const InstalledApp &app, const CheckContext &context) const
{
    if (UpdatePolicy::isManagedBySetapp(app) || app.source == UpdateSource::macAppStore)
        return std::nullopt;
    const auto localCask = matchInstalledCask(app, context.installedCasks, context.catalog);
    std::optional<QUrl> feed = app.feedURL;
    if (!localCask && !feed)
        feed = context.sources->feedURL(app.bundleIdentifier);
    const bool ownFeed = !localCask || caskVersionMismatch(localCask, app, context.catalog)
                         || caskUpdatesItself(app, localCask, context.catalog);
    return ownFeed ? feed : std::nullopt;
}

// One pass through the sources in a fixed order; the first step that settles gives the record.
// `app` is the working copy: only its feedURL and source change on the way. Which appcast it
// asks is also told by appcastToAsk above.
QCoro::Task<AppRecord> UpdateChecker::checkApp(InstalledApp app, CheckContextPtr context) const
{
    // Setapp updates its apps itself, whatever their own source says.
    if (UpdatePolicy::isManagedBySetapp(app)) {
        AppRecord record;
        record.managedNewerVersion = setappCaskVersion(app, context->catalog);
        record.app = std::move(app);
        co_return record;
    }

    if (app.source == UpdateSource::macAppStore) {
        const MASCatalog::Lookups &store = context->appStore;
        const auto found = store.entries.constFind(app.bundleIdentifier);
        std::optional<MASCatalog::Entry> entry;
        if (found != store.entries.cend())
            entry = *found;
        const bool lookupFailed = store.failed.contains(app.bundleIdentifier);
        const bool isWrappedIOSApp = AppScanner::wrappedBundleURL(app.path).has_value();
        co_return co_await appStoreStep(std::move(app), std::move(entry), lookupFailed, isWrappedIOSApp,
                                        context->cancel);
    }

    const auto localCask = matchInstalledCask(app, context->installedCasks, context->catalog);
    if (!localCask && !app.feedURL) {
        if (auto hint = context->sources->feedURL(app.bundleIdentifier))
            app.feedURL = std::move(hint);
    }
    const bool caskMismatch = caskVersionMismatch(localCask, app, context->catalog);
    const bool updatesItself = caskUpdatesItself(app, localCask, context->catalog);
    // A trusted cask that does not leave updating to the app speaks for it; its own feeds do not.
    const bool ownFeed = !localCask || caskMismatch || updatesItself;

    if (ownFeed && app.feedURL) {
        if (auto record = co_await appcastStep(app, context))
            co_return std::move(*record);
    } else if (ownFeed) {
        if (const auto feed = electronFeedURL(app)) {
            if (auto record = co_await electronStep(app, *feed, context->cancel))
                co_return std::move(*record);
        }
    }

    if (checkHomebrew && !caskMismatch) {
        if (auto record = co_await homebrewStep(app, context, localCask))
            co_return std::move(*record);
    }

    if (ownFeed && !app.feedURL) {
        if (auto configuration = context->sources->tauriConfiguration(app.bundleIdentifier)) {
            app.source = UpdateSource::tauriFeed;
            co_return co_await tauriStep(std::move(app), std::move(*configuration), context->cancel);
        }
    }

    if (const auto repository =
            GitHubCatalog::repository(app, repositoryHints(app, *context, localCask, caskMismatch))) {
        if (auto record = co_await gitHubCatalogStep(app, context, *repository))
            co_return std::move(*record);
    }

    co_return unsettledRecord(std::move(app), *context, caskMismatches);
}

} // namespace quillmoss
