#include "feeds/GitHubReleaseLookup.h"

#include "core/Async.h"
#include "core/HttpClient.h"
#include "core/Log.h"
#include "core/SuccessfulAnswer.h"
#include "core/Utf8Text.h"
#include "core/VersionComparator.h"
#include "feeds/FeedSession.h"
#include "feeds/FeedsLog.h"
#include "feeds/GitHubReleaseFeed.h"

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

// A page's answer, and what bounds reading its body.
struct Page {
    Result<HttpResponse, HttpError> response;
    ParseLimit limit;
};

QCoro::Task<Page> get(const FeedSession &session, QUrl url, std::chrono::seconds timeout, CancelToken cancel)
{
    HttpRequest request = session.get(url);
    request.userAgent = QStringLiteral("Quillmoss/1.0");
    request.idleTimeout = timeout;
    request.maxBodyBytes = maxPageBytes;
    request.cancel = std::move(cancel);
    const ParseLimit limit = ParseLimit::forRequest(request);
    Result<HttpResponse, HttpError> response = co_await session.client().fetch(std::move(request));
    co_return Page{std::move(response), limit};
}

// Why a page that answered says nothing.
const QString notUtf8 = QStringLiteral("answered with text that is not UTF-8");
const QString notReadInTime = QStringLiteral("was not read within its time");

// The project's download paths an asset list names, or why it names none.
Result<QStringList, QString> readAssetPaths(const QByteArray &body, const Repository &project, const ParseLimit &limit)
{
    const auto fragment = utf8Text(body);
    if (!fragment)
        return fail(notUtf8);
    QStringList paths = assetPaths(*fragment, project, limit);
    if (limit.reached())
        return fail(notReadInTime);
    return paths;
}

// Whether a release page shows the pre-release label, or why that cannot be told.
Result<bool, QString> readPrereleaseLabel(const QByteArray &body, const ParseLimit &limit)
{
    const auto text = utf8Text(body);
    if (!text)
        return fail(notUtf8);
    const bool marked = text->contains(u">Pre-release<");
    if (limit.reached())
        return fail(notReadInTime);
    return marked;
}

// What a page's reader found; nothing, after saying why, when it found nothing. A page left
// unread because its task was cancelled says nothing of the page.
template <typename T>
std::optional<T> readOrSay(Result<T, QString> read, const QUrl &url, const ParseLimit &limit)
{
    if (read)
        return std::move(read).value();
    if (!limit.isCancelled())
        qCWarning(lcFeeds).noquote() << loggedUrl(url) << read.error();
    return std::nullopt;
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

QCoro::Task<Answer> latestRelease(ReleaseQuery query, const FeedSession &session, QUrl origin, CancelToken cancel)
{
    const auto url = pageURL(origin, query.owner, query.repo, QByteArrayLiteral("/releases.atom"));
    if (!url)
        co_return None{};
    Page feed = co_await get(session, *url, feedTimeout, cancel);
    const auto &response = feed.response;
    if (response && response->status == 404)
        co_return None{};
    if (!isSuccessfulAnswer(response, *url, lcFeeds))
        co_return Unavailable{};
    auto release = co_await chooseRelease(response->body, std::move(query), session, std::move(origin), feed.limit);
    if (cancel.stop_requested())
        co_return Unavailable{};
    if (!release)
        co_return None{};
    co_return std::move(*release);
}

QCoro::Task<std::optional<Release>> chooseRelease(QByteArray feed, ReleaseQuery query, const FeedSession &session,
                                                  QUrl origin, ParseLimit feedLimit)
{
    auto readFeed = [feed = std::move(feed), owner = query.owner, repo = query.repo, origin,
                     feedLimit]() -> Result<QList<ReleaseCandidate>, QString> {
        std::optional<QList<ReleaseCandidate>> candidates = releaseCandidates(feed, owner, repo, origin, feedLimit);
        if (!candidates)
            return fail(feedLimit.reached() ? notReadInTime : QStringLiteral("is not UTF-8 text"));
        return std::move(*candidates);
    };
    Result<QList<ReleaseCandidate>, QString> read = co_await runOffMain(std::move(readFeed));
    if (!read) {
        if (!feedLimit.isCancelled())
            qCWarning(lcFeeds).noquote() << "the release feed of" << query.owner + u'/' + query.repo << read.error();
        co_return std::nullopt;
    }
    const CancelToken cancel = feedLimit.cancel();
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
        Page assets = co_await get(session, *assetsURL, pageTimeout, cancel);
        if (cancel.stop_requested())
            co_return std::nullopt;
        // Without its assets the release cannot be judged; the next candidate may be.
        if (!isSuccessfulAnswer(assets.response, *assetsURL, lcFeeds))
            continue;
        const Repository project{query.owner, query.repo};
        auto readAssets = [body = std::move(assets.response->body), project, limit = assets.limit] {
            return readAssetPaths(body, project, limit);
        };
        const std::optional<QStringList> listed =
            readOrSay(co_await runOffMain(std::move(readAssets)), *assetsURL, assets.limit);
        if (!listed)
            continue;
        const QStringList &paths = *listed;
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
        const auto marked = co_await isMarkedPrerelease(query.owner, query.repo, *releaseTag, session, origin, cancel);
        if (cancel.stop_requested())
            co_return std::nullopt;
        if (marked == false)
            co_return releaseOf(candidate, *download, delta, false);
        // Marked, or the page could not be read: only a scan that admits pre-releases takes it.
        if (prereleasesAllowed)
            co_return releaseOf(candidate, *download, delta, true);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> isMarkedPrerelease(QString owner, QString repo, QString tag,
                                                    const FeedSession &session, QUrl origin, CancelToken cancel)
{
    const auto url = pageURL(origin, owner, repo, QByteArrayLiteral("/releases/tag"), tag);
    if (!url)
        co_return std::nullopt;
    Page page = co_await get(session, *url, pageTimeout, std::move(cancel));
    if (!isSuccessfulAnswer(page.response, *url, lcFeeds))
        co_return std::nullopt;
    auto read = [body = std::move(page.response->body), limit = page.limit] {
        return readPrereleaseLabel(body, limit);
    };
    co_return readOrSay(co_await runOffMain(std::move(read)), *url, page.limit);
}

} // namespace quillmoss::GitHubCatalog
