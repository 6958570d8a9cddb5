#include "checker/UpdateChecker.h"

#include "checker/CheckerLog.h"
#include "core/HttpClient.h"
#include "core/HttpRequest.h"
#include "core/Log.h"

namespace quillmoss {

QCoro::Task<std::optional<qint64>> fetchDownloadSize(std::optional<QUrl> url, const FeedSession &session,
                                                     std::chrono::milliseconds limit)
{
    if (!url)
        co_return std::nullopt;

    HttpRequest request = session.get(*url);
    request.method = HttpMethod::Head;
    request.userAgent = QStringLiteral("Quillmoss/1.0");
    // One slow server must not hold up the whole scan: the size is a nicety.
    request.idleTimeout = limit;
    request.totalTimeout = limit;

    const auto response = co_await session.client().fetch(std::move(request));
    if (!response.isOk()) {
        qCWarning(lcUpdater).noquote() << "no download size from" << loggedUrl(*url) << ":" << response.error().message;
        co_return std::nullopt;
    }
    if (response->status < 200 || response->status > 399) {
        qCWarning(lcUpdater).noquote() << "no download size from" << loggedUrl(*url) << ": status" << response->status;
        co_return std::nullopt;
    }
    bool parsed = false;
    const qint64 length = response->headers.value("Content-Length").trimmed().toLongLong(&parsed);
    if (!parsed || length < 1)
        co_return std::nullopt;
    co_return length;
}

} // namespace quillmoss
