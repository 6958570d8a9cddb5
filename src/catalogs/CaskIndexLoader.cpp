#include "catalogs/CaskIndexLoader.h"

#include "catalogs/CatalogsLog.h"
#include "core/Async.h"
#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/HttpClient.h"
#include "core/HttpRequest.h"
#include "core/HttpResponse.h"
#include "core/Log.h"
#include "core/ParseLimit.h"
#include "core/SuccessfulAnswer.h"
#include "feeds/FeedSession.h"
#include "platform/RegularFile.h"
#include "platform/UserFolders.h"

#include <QDateTime>
#include <QFileInfo>

#include <chrono>
#include <utility>

namespace quillmoss {

namespace {

const QString cacheName = QStringLiteral("casks.json");

// The index is a large document: it is read off the calling thread, in place once padded.
QCoro::Task<std::optional<CaskIndex>> decodeOffThread(QByteArray &bytes, std::optional<QSet<QString>> relevantNames,
                                                      ParseLimit limit)
{
    CaskIndex::reservePadding(bytes);
    co_return co_await runOffMain([&] { return CaskIndex::decode(std::as_const(bytes), relevantNames, limit); });
}

// The copy kept from an earlier download; one that no longer reads (and was not cancelled) is said so.
QCoro::Task<std::optional<CaskIndex>> decodeKept(QByteArray &bytes, std::optional<QSet<QString>> relevantNames,
                                                 ParseLimit limit, QString path)
{
    std::optional<CaskIndex> index = co_await decodeOffThread(bytes, std::move(relevantNames), limit);
    if (!index && !limit.isCancelled())
        qCWarning(lcHomebrew).noquote() << "the kept cask index" << path << "is not readable";
    co_return index;
}

} // namespace

QString CaskIndexLoader::defaultHost()
{
    return QStringLiteral("formulae.brew.sh");
}

CaskIndexLoader::CaskIndexLoader(HttpClient &client, const Clock &clock, const UserFolders &folders, QString host)
    : m_client(&client)
    , m_clock(&clock)
    , m_folder(folders.caches())
    , m_url(QStringLiteral("https://%1/api/cask.json").arg(host))
{}

QString CaskIndexLoader::cachePath() const
{
    return m_folder.isEmpty() ? QString() : m_folder + u'/' + cacheName;
}

QCoro::Task<std::optional<CaskIndexLoader::IndexData>> CaskIndexLoader::loadIndexData(bool force) const
{
    const std::optional<Obtained> obtained = co_await obtain(force, QSet<QString>{}, CancelToken());
    if (!obtained)
        co_return std::nullopt;
    co_return IndexData{obtained->bytes, obtained->isFresh};
}

QCoro::Task<CaskIndexLoader::LoadedIndex> CaskIndexLoader::load(bool force, std::optional<QSet<QString>> relevantNames,
                                                                CancelToken cancel) const
{
    std::optional<Obtained> obtained = co_await obtain(force, relevantNames, cancel);
    if (!obtained)
        co_return LoadedIndex{};
    if (obtained->index || force || cancel.stop_requested())
        co_return LoadedIndex{std::move(obtained->index), obtained->isFresh};
    std::optional<Obtained> retried = co_await obtain(true, relevantNames, cancel);
    if (!retried)
        co_return LoadedIndex{std::nullopt, obtained->isFresh};
    co_return LoadedIndex{std::move(retried->index), retried->isFresh};
}

QCoro::Task<std::optional<CaskIndexLoader::Obtained>>
CaskIndexLoader::obtain(bool force, std::optional<QSet<QString>> relevantNames, CancelToken cancel) const
{
    // Our own copy was read in full before it was kept: only the task's cancellation bounds it.
    const ParseLimit cacheLimit(cancel);
    if (!force && cacheIsYoung()) {
        if (std::optional<QByteArray> cached = readCache()) {
            std::optional<CaskIndex> index = co_await decodeKept(*cached, relevantNames, cacheLimit, cachePath());
            co_return Obtained{std::move(*cached), std::move(index), true};
        }
    }
    if (std::optional<Obtained> downloaded = co_await download(relevantNames, cancel))
        co_return downloaded;
    if (cancel.stop_requested())
        co_return std::nullopt;
    std::optional<QByteArray> cached = readCache();
    if (!cached)
        co_return std::nullopt;
    std::optional<CaskIndex> index = co_await decodeKept(*cached, relevantNames, cacheLimit, cachePath());
    co_return Obtained{std::move(*cached), std::move(index), false};
}

// Nothing unless the server answered with a readable index; that one is also kept.
QCoro::Task<std::optional<CaskIndexLoader::Obtained>>
CaskIndexLoader::download(std::optional<QSet<QString>> relevantNames, CancelToken cancel) const
{
    HttpRequest request;
    request.url = m_url;
    request.userAgent = QStringLiteral("Quillmoss/1.0");
    // The largest document asked for waits longer than a feed for its next byte, but it goes
    // through the feeds' session and gets no longer than a feed in all.
    request.idleTimeout = std::chrono::seconds(30);
    request.totalTimeout = FeedSession::totalTimeout;
    request.cancel = cancel;
    const ParseLimit limit = ParseLimit::forRequest(request);
    Result<HttpResponse, HttpError> response = co_await m_client->fetch(request);
    if (!isSuccessfulAnswer(response, m_url, lcHomebrew))
        co_return std::nullopt;
    QByteArray body = std::move(response->body);
    std::optional<CaskIndex> index = co_await decodeOffThread(body, relevantNames, limit);
    if (!index) {
        // A cancelled check is no fault of the index.
        if (!cancel.stop_requested())
            qCWarning(lcHomebrew).noquote() << "the cask index from" << loggedUrl(m_url) << "is not readable";
        co_return std::nullopt;
    }
    // A copy that cannot be kept costs only a download next time. Keeping it waits for the
    // disk, which the main thread must not.
    if (!m_folder.isEmpty()) {
        auto keep = [path = cachePath(), body] {
            const Result<void, FileError> kept = AtomicFile::write(path, body, AtomicFile::Folder::Create);
            if (!kept)
                qCWarning(lcHomebrew).noquote() << "could not keep the cask index:" << kept.error().message();
        };
        co_await runOffMain(std::move(keep));
    }
    co_return Obtained{std::move(body), std::move(index), true};
}

bool CaskIndexLoader::cacheIsYoung() const
{
    if (m_folder.isEmpty())
        return false;
    const QDateTime modified = QFileInfo(cachePath()).lastModified();
    // A date in the future counts as young: the difference is then negative.
    return modified.isValid() && modified.msecsTo(m_clock->now()) < qint64(cacheLifeSeconds) * 1000;
}

std::optional<QByteArray> CaskIndexLoader::readCache() const
{
    if (m_folder.isEmpty())
        return std::nullopt;
    // Bounded like a download: the copy is never larger than what we would have accepted.
    return readRegularFilePrefix(cachePath(), HttpRequest::defaultMaxBodyBytes);
}

} // namespace quillmoss
