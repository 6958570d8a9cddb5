#include "feeds/GitHubReleaseLookup.h"

#include "core/HttpClient.h"
#include "core/Log.h"
#include "core/SuccessfulAnswer.h"
#include "core/Utf8Text.h"
#include "feeds/FeedSession.h"
#include "feeds/GitHubReleaseFeed.h"
#include "feeds/VersionComparator.h"

#include <QList>

#include <algorithm>

namespace quillmoss::GitHubCatalog {

namespace {

QByteArray component(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

// The page's address on the origin. Owner and repo must be plain names and the tag goes in as
// one percent-encoded path component, so no outside text can change the host or the path.
std::optional<QUrl> pageURL(const QUrl &origin, const QString &owner, const QString &repo, const QByteArray &page,
                            const std::optional<QString> &tag = std::nullopt)
{
    if (!isValidName(owner) || !isValidName(repo))
        return std::nullopt;
    if (tag && (tag->isEmpty() || *tag == u"." || *tag == u".."))
        return std::nullopt;
    QByteArray encoded =
        origin.toEncoded(QUrl::StripTrailingSlash | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment) + '/'
        + component(owner) + '/' + component(repo) + page;
    if (tag)
        encoded += '/' + component(*tag);
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid() || url.host() != origin.host())
        return std::nullopt;
    return url;
}

// The body of a 2xx answer; nothing for a transport error or any other status.
QCoro::Task<Result<HttpResponse, HttpError>> get(const FeedSession &session, QUrl url, std::chrono::seconds timeout)
{
    HttpRequest request = session.get(url);
    request.userAgent = QStringLiteral("Quillmoss/1.0");
    request.idleTimeout = timeout;
    request.maxBodyBytes = maxPageBytes;
    co_return co_await session.client().fetch(std::move(request));
}

// The text of a page that answered with success; nothing, after saying why, for any other
// answer.
std::optional<QString> pageText(const Result<HttpResponse, HttpError> &response, const QUrl &url)
{
    if (!isSuccessfulAnswer(response, url, lcFeeds))
        return std::nullopt;
    std::optional<QString> text = utf8Text(response->body);
    if (!text)
        qCWarning(lcFeeds).noquote() << loggedUrl(url) << "answered with text that is not UTF-8";
    return text;
}

bool isPrereleaseVersionOrTag(const ReleaseCandidate &candidate)
{
    return isPrereleaseName(candidate.version) || isPrereleaseName(tag(candidate).value_or(QString()));
}

Release releaseOf(const ReleaseCandidate &candidate, const QUrl &download, const std::optional<QUrl> &delta,
                  bool isPrerelease)
{
    return Release{candidate.version, candidate.releaseURL,  download,    std::nullopt, delta,
                   std::nullopt,      candidate.publishedAt, isPrerelease};
}

// The candidates left to examine, in the order they are examined.
QList<ReleaseCandidate> orderedCandidates(QList<ReleaseCandidate> candidates, const ReleaseQuery &query)
{
    if (query.javaPackaged) {
        QList<ReleaseCandidate> mapped;
        for (ReleaseCandidate &candidate : candidates) {
            if (auto version = javaBundleVersion(candidate.version)) {
                candidate.version = *version;
                mapped.append(std::move(candidate));
            }
        }
        candidates = std::move(mapped);
    }
    const bool installedIsPrerelease = query.installedShortVersion && isPrereleaseName(*query.installedShortVersion);
    if (!query.includeBetas && !query.betaTagsAreStable && !installedIsPrerelease)
        candidates.removeIf(isPrereleaseVersionOrTag);
    std::stable_sort(candidates.begin(), candidates.end(), [&](const ReleaseCandidate &a, const ReleaseCandidate &b) {
        return nameScore(a, query.appName) > nameScore(b, query.appName);
    });
    return candidates;
}

} // namespace

QCoro::Task<Answer> latestRelease(ReleaseQuery query, const FeedSession &session, QUrl origin)
{
    const auto url = pageURL(origin, query.owner, query.repo, QByteArrayLiteral("/releases.atom"));
    if (!url)
        co_return None{};
    const auto response = co_await get(session, *url, feedTimeout);
    if (response && response->status == 404)
        co_return None{};
    if (!isSuccessfulAnswer(response, *url, lcFeeds))
        co_return Unavailable{};
    auto release = co_await chooseRelease(response->body, std::move(query), session, std::move(origin));
    if (!release)
        co_return None{};
    co_return std::move(*release);
}

QCoro::Task<std::optional<Release>> chooseRelease(QByteArray feed, ReleaseQuery query, const FeedSession &session,
                                                  QUrl origin)
{
    auto read = releaseCandidates(feed, query.owner, query.repo, origin);
    if (!read) {
        qCWarning(lcFeeds).noquote() << "the release feed of" << query.owner + u'/' + query.repo << "is not UTF-8 text";
        co_return std::nullopt;
    }
    const QList<ReleaseCandidate> candidates = orderedCandidates(std::move(*read), query);
    const bool prereleasesAllowed =
        query.includeBetas || (query.installedShortVersion && isPrereleaseName(*query.installedShortVersion));

    const qsizetype limit = std::min<qsizetype>(candidates.size(), maxCandidates);
    for (qsizetype index = 0; index < limit; ++index) {
        const ReleaseCandidate &candidate = candidates[index];
        const std::optional<QString> releaseTag = tag(candidate);
        if (!releaseTag)
            continue;
        const auto assetsURL =
            pageURL(origin, query.owner, query.repo, QByteArrayLiteral("/releases/expanded_assets"), releaseTag);
        if (!assetsURL)
            continue;
        const auto assets = co_await get(session, *assetsURL, pageTimeout);
        // Without its assets the release cannot be judged; the next candidate may be.
        const auto fragment = pageText(assets, *assetsURL);
        if (!fragment)
            continue;
        const Repository project{query.owner, query.repo};
        const QStringList paths = assetPaths(*fragment, project);
        const auto download = chooseAsset(paths, project, query.appName, origin);
        if (!download)
            continue;
        const auto delta = chooseDelta(paths, project, query.installedShortVersion, query.installedBuild, origin);

        if (!query.betaTagsAreStable && isPrereleaseVersionOrTag(candidate)) {
            if (prereleasesAllowed)
                co_return releaseOf(candidate, *download, delta, true);
            continue;
        }
        if (query.installedShortVersion) {
            const QString &installed = *query.installedShortVersion;
            if (VersionComparator::normalized(candidate.version).isEmpty()
                || VersionComparator::normalized(installed).isEmpty()
                || !VersionComparator::isNewerVersion(candidate.version, std::nullopt, installed, std::nullopt))
                co_return releaseOf(candidate, *download, delta, false);
        }
        const auto marked = co_await isMarkedPrerelease(query.owner, query.repo, *releaseTag, session, origin);
        if (marked == false)
            co_return releaseOf(candidate, *download, delta, false);
        // Marked, or the page could not be read: only a scan that admits pre-releases takes it.
        if (prereleasesAllowed)
            co_return releaseOf(candidate, *download, delta, true);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> isMarkedPrerelease(QString owner, QString repo, QString tag,
                                                    const FeedSession &session, QUrl origin)
{
    const auto url = pageURL(origin, owner, repo, QByteArrayLiteral("/releases/tag"), tag);
    if (!url)
        co_return std::nullopt;
    const auto response = co_await get(session, *url, pageTimeout);
    const auto text = pageText(response, *url);
    if (!text)
        co_return std::nullopt;
    co_return text->contains(u">Pre-release<");
}

} // namespace quillmoss::GitHubCatalog
