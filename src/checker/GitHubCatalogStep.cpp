/*
 * Turns the newest GitHub release of a repository the caller has already chosen into an app
 * record, or into no record when GitHub has nothing to say about the app. The query combines the
 * installed app, the checker's beta setting and the app's entry in the sources list. The answer
 * then passes a chain of tests, and a release that survives them all becomes a candidate for
 * finishCandidate. The app's source is changed only on paths that return a record.
 */
#include "checker/UpdateChecker.h"

#include "checker/PlainRecord.h"
#include "core/VersionComparator.h"
#include "feeds/FeedSession.h"
#include "feeds/GitHubCatalog.h"
#include "feeds/GitHubReleaseLookup.h"
#include "feeds/SourcesList.h"

#include <utility>
#include <variant>

namespace quillmoss {

namespace {

// A manual app is fetched by hand from its release page, so nothing to download is offered.
AvailableUpdate gitHubCandidate(const GitHubCatalog::Release &release, bool manual)
{
    AvailableUpdate candidate;
    candidate.shortVersion = release.version;
    if (!manual) {
        candidate.downloadURL = release.downloadURL;
        candidate.downloadSize = release.downloadSize;
        candidate.deltaURL = release.deltaURL;
        candidate.deltaSize = release.deltaSize;
    }
    // Kept for a manual app too: without a download URL, this page is the one address the
    // candidate carries.
    candidate.releaseNotesURL = release.releaseURL;
    candidate.publishedAt = release.publishedAt;
    candidate.via = UpdateSource::github;
    candidate.prerelease = release.isPrerelease;
    return candidate;
}

} // namespace

QCoro::Task<std::optional<AppRecord>> UpdateChecker::gitHubCatalogStep(InstalledApp app, CheckContextPtr context,
                                                                       GitHubCatalog::Repository repository) const
{
    // An app without an entry is normal: betaTagsAreStable and manual then both count as false.
    const std::optional<SourcesList::Entry> entry = context->sources->entryForBundleID(app.bundleIdentifier);
    GitHubCatalog::ReleaseQuery query;
    query.owner = repository.owner;
    query.repo = repository.repo;
    query.appName = app.name;
    query.installedShortVersion = app.shortVersion;
    query.installedBuild = app.buildVersion;
    query.includeBetas = includeBetas;
    query.betaTagsAreStable = entry && entry->betaTagsAreStable.value_or(false);
    query.javaPackaged = GitHubCatalog::isJavaPackagedApp(app.path);
    const GitHubCatalog::Answer answer =
        co_await GitHubCatalog::latestRelease(query, *metadataSession, gitHubOrigin, context->cancel);

    if (std::holds_alternative<GitHubCatalog::Unavailable>(answer)) {
        // Only for an app that has nowhere else to go is a silent GitHub a failed check.
        if (app.source != UpdateSource::github && app.source != UpdateSource::unknown)
            co_return std::nullopt;
        // Set on failure too, so an app of unknown source is reported under GitHub.
        app.source = UpdateSource::github;
        co_return plainRecord(std::move(app), true);
    }
    const auto *release = std::get_if<GitHubCatalog::Release>(&answer);
    if (!release)
        co_return std::nullopt;
    // A tag from another numbering (a date, a library version) says nothing about this app.
    if (!VersionComparator::isComparable(release->version, app.shortVersion, app.buildVersion))
        co_return std::nullopt;

    // From here on each path returns a record, even when there is nothing to offer.
    app.source = UpdateSource::github;
    if (!release->downloadURL)
        co_return plainRecord(std::move(app));
    if (!VersionComparator::isNewerVersion(release->version, std::nullopt, app.shortVersion, app.buildVersion))
        co_return plainRecord(std::move(app));
    const bool manual = entry && entry->manual.value_or(false);
    // Named first (see core/Async.h).
    AvailableUpdate candidate = gitHubCandidate(*release, manual);
    // finishCandidate makes the record, so the manual mark can only be set afterwards.
    AppRecord record = co_await finishCandidate(std::move(app), std::move(candidate));
    if (manual)
        record.unsignedDownload = true;
    co_return record;
}

} // namespace quillmoss
