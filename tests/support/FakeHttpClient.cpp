#include "support/FakeHttpClient.h"

#include "core/Clock.h"

#include <QFile>
#include <QFileInfo>

namespace quillmoss::test {

FakeHttpResponse::FakeHttpResponse(int status, QByteArray body, std::chrono::milliseconds delay)
    : status(status)
    , body(std::move(body))
    , delay(delay)
{}

FakeHttpResponse FakeHttpResponse::failure(HttpError error, std::chrono::milliseconds delay)
{
    FakeHttpResponse response;
    response.error = std::move(error);
    response.delay = delay;
    return response;
}

void FakeHttpClient::route(const QUrl &url, FakeHttpResponse response)
{
    m_routes.append({std::nullopt, url.toString(), false, std::move(response)});
}

void FakeHttpClient::route(HttpMethod method, const QUrl &url, FakeHttpResponse response)
{
    m_routes.append({method, url.toString(), false, std::move(response)});
}

void FakeHttpClient::routePrefix(const QString &urlPrefix, FakeHttpResponse response)
{
    m_routes.append({std::nullopt, urlPrefix, true, std::move(response)});
}

std::optional<FakeHttpResponse> FakeHttpClient::find(const HttpRequest &request) const
{
    const QString url = request.url.toString();
    const Route *best = nullptr;
    auto rank = [](const Route &route) {
        if (route.prefix)
            return 0;
        return route.method ? 2 : 1;
    };
    for (const Route &route : m_routes) {
        const bool matches = route.prefix ? url.startsWith(route.url) : url == route.url;
        if (!matches || (route.method && *route.method != request.method))
            continue;
        // Later routes replace earlier ones of the same standing.
        if (!best || rank(route) > rank(*best) || (rank(route) == rank(*best) && route.url.size() >= best->url.size()))
            best = &route;
    }
    if (!best)
        return std::nullopt;
    return best->response;
}

QCoro::Task<Result<HttpResponse, HttpError>> FakeHttpClient::answer(HttpRequest request)
{
    m_requests.append(request);
    if (!isSupportedScheme(request.url))
        co_return fail(HttpError::unsupportedScheme(request.url));

    m_highestInFlight = std::max(m_highestInFlight, ++m_inFlight);
    const std::optional<FakeHttpResponse> canned = find(request);
    const bool waited =
        co_await Clock::system().sleepFor(canned ? canned->delay : std::chrono::milliseconds(0), request.cancel);
    --m_inFlight;

    if (!waited || request.cancel.stop_requested())
        co_return fail(HttpError::cancelled());
    if (!canned)
        co_return fail(HttpError::transport(QStringLiteral("No route for %1").arg(request.url.toString())));
    if (canned->error)
        co_return fail(*canned->error);
    if (canned->body.size() > request.maxBodyBytes)
        co_return fail(HttpError::bodyTooLarge(request.maxBodyBytes));
    HttpResponse response{canned->status, request.url, canned->headers, canned->body};
    if (request.method == HttpMethod::Head)
        response.body.clear();
    co_return response;
}

QCoro::Task<Result<HttpResponse, HttpError>> FakeHttpClient::fetch(HttpRequest request)
{
    co_return co_await answer(std::move(request));
}

QCoro::Task<Result<HttpDownloadResult, HttpDownloadError>>
FakeHttpClient::download(HttpRequest request, QString destinationPath, HttpProgress progress, DownloadStart)
{
    auto answered = co_await answer(std::move(request));
    const auto onDisk = [&destinationPath] {
        return QFileInfo::exists(destinationPath) ? QFileInfo(destinationPath).size() : 0;
    };
    if (!answered)
        co_return fail(HttpDownloadError{answered.error(), onDisk()});
    const HttpResponse &response = *answered;
    if (response.status >= 200 && response.status <= 299) {
        QFile file(destinationPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(response.body) != response.body.size())
            co_return fail(HttpDownloadError{HttpError::file(file.errorString()), onDisk()});
        file.close();
        if (progress)
            progress(response.body.size(), response.body.size());
    }
    co_return HttpDownloadResult{response.status, response.finalUrl, response.headers, onDisk(), false};
}

} // namespace quillmoss::test
