#include "checker/UpdateChecker.h"

#include "checker/CheckerLog.h"
#include "core/Log.h"
#include "core/VersionComparator.h"
#include "feeds/AppcastFetcher.h"

namespace quillmoss {

bool UpdateChecker::isNewerAppcastVersion(const QString &shortVersion, const std::optional<QString> &build,
                                          const InstalledApp &app)
{
    // The bundle build is what the app's own updater compares; when both sides have one it
    // decides alone, whatever the marketing versions say.
    const std::optional<QString> releaseBuild = nonEmptyTrimmed(build);
    const std::optional<QString> installedBuild = nonEmptyTrimmed(app.buildVersion);
    if (releaseBuild && installedBuild)
        return VersionComparator::frameworkCompare(*releaseBuild, *installedBuild) == VersionOrder::descending;
    if (shortVersion.trimmed().isEmpty() || app.shortVersion.trimmed().isEmpty())
        return false;
    return VersionComparator::frameworkCompare(shortVersion, app.shortVersion) == VersionOrder::descending;
}

QCoro::Task<std::optional<AppRecord>> UpdateChecker::appcastStep(InstalledApp app, CheckContextPtr context) const
{
    if (!app.feedURL || !metadataSession || !context)
        co_return std::nullopt;

    const auto answer = co_await AppcastFetcher::fetch(*metadataSession, *app.feedURL, context->macOS, app.channel,
                                                       app.buildVersion, context->cancel);
    if (!answer) {
        switch (answer.error()) {
        case AppcastFetcher::FetchError::offline:
        case AppcastFetcher::FetchError::serverTrouble:
        case AppcastFetcher::FetchError::unreadable: {
            // The feed is the app's source but cannot be read now: the check failed, and the
            // previous result stands.
            app.source = UpdateSource::sparkle;
            AppRecord failed;
            failed.app = std::move(app);
            failed.checkFailed = true;
            co_return failed;
        }
        case AppcastFetcher::FetchError::cancelled:
            co_return std::nullopt;
        default:
            // Not an appcast after all (or no answer we can judge): another source may know.
            qCWarning(lcUpdater).noquote() << "the feed" << loggedUrl(*app.feedURL) << "of" << app.bundleIdentifier
                                           << "gave no appcast:" << rawValue(answer.error());
            co_return std::nullopt;
        }
    }

    app.source = UpdateSource::sparkle;
    std::optional<BlockedUpdate> blocked = answer->blocked;
    if (blocked && !isNewerAppcastVersion(blocked->shortVersion, blocked->buildVersion, app))
        blocked.reset();

    const std::optional<AvailableUpdate> &update = answer->update;
    if (!update || !isNewerAppcastVersion(update->shortVersion, update->buildVersion, app)) {
        AppRecord current;
        current.app = std::move(app);
        current.blocked = std::move(blocked);
        co_return current;
    }
    AppRecord record = co_await finishCandidate(std::move(app), *update);
    record.blocked = std::move(blocked);
    co_return record;
}

} // namespace quillmoss
