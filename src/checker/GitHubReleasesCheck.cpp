// Whether the GitHub project behind a cask's download has published something newer than the
// cask offers. No answer is never a failure: the caller then decides as if nobody had asked.
#include "checker/UpdateChecker.h"

#include "core/VersionComparator.h"
#include "feeds/GitHubReleaseLookup.h"

#include <QStringList>

#include <variant>

namespace quillmoss {

namespace {

// Owner and repository of a URL into a project's releases on the GitHub web host:
// /owner/repo/releases, and anything below it.
std::optional<GitHubCatalog::Repository> releasesRepository(const QUrl &url, const QUrl &origin)
{
    if (url.host(QUrl::FullyEncoded).toLower() != origin.host(QUrl::FullyEncoded).toLower())
        return std::nullopt;
    const QStringList components = url.path().split(u'/', Qt::SkipEmptyParts);
    if (components.size() < 3 || components[2] != u"releases")
        return std::nullopt;
    return GitHubCatalog::Repository{components[0], components[1]};
}

} // namespace

QCoro::Task<std::optional<AppRecord>> UpdateChecker::checkGitHubReleases(std::optional<QUrl> releasesURL,
                                                                         std::optional<QString> caskVersion,
                                                                         InstalledApp app, bool prereleaseOnly,
                                                                         CancelToken cancel) const
{
    if (!releasesURL)
        co_return std::nullopt;
    const std::optional<GitHubCatalog::Repository> repository = releasesRepository(*releasesURL, gitHubOrigin);
    if (!repository)
        co_return std::nullopt;

    GitHubCatalog::ReleaseQuery query;
    query.owner = repository->owner;
    query.repo = repository->repo;
    query.appName = app.name;
    query.installedShortVersion = app.shortVersion;
    query.installedBuild = app.buildVersion;
    query.includeBetas = includeBetas;
    const GitHubCatalog::Answer answer =
        co_await GitHubCatalog::latestRelease(query, *metadataSession, gitHubOrigin, cancel);
    const auto *release = std::get_if<GitHubCatalog::Release>(&answer);
    if (!release || !release->downloadURL)
        co_return std::nullopt;
    if (prereleaseOnly && !release->isPrerelease)
        co_return std::nullopt;
    // An empty cask version is no floor to clear: it gives no answer, like any failed test.
    if (caskVersion && !VersionComparator::isNewerVersion(release->version, std::nullopt, *caskVersion, std::nullopt))
        co_return std::nullopt;
    if (!VersionComparator::isNewerVersion(release->version, std::nullopt, app.shortVersion, std::nullopt))
        co_return std::nullopt;

    AvailableUpdate update;
    update.shortVersion = release->version;
    update.downloadURL = release->downloadURL;
    update.downloadSize = release->downloadSize;
    update.releaseNotesURL = release->releaseURL;
    update.publishedAt = release->publishedAt;
    update.isSecurityFix = false;
    update.via = UpdateSource::github;
    update.deltaURL = release->deltaURL;
    update.deltaSize = release->deltaSize;
    update.prerelease = release->isPrerelease;
    app.source = UpdateSource::github;
    co_return co_await finishCandidate(std::move(app), std::move(update));
}

} // namespace quillmoss
