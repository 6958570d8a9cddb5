#include "support/CountingHttpClient.h"

#include <utility>

namespace quillmoss::test {

QCoro::Task<Result<HttpResponse, HttpError>> CountingHttpClient::fetch(HttpRequest request)
{
    m_begun.append(request.url);
    auto answer = co_await m_inner.fetch(std::move(request));
    ++m_ended;
    co_return answer;
}

QCoro::Task<Result<HttpDownloadResult, HttpDownloadError>>
CountingHttpClient::download(HttpRequest request, QString destinationPath, HttpProgress progress, DownloadStart start)
{
    m_begun.append(request.url);
    auto answer = co_await m_inner.download(std::move(request), std::move(destinationPath), std::move(progress), start);
    ++m_ended;
    co_return answer;
}

void CountingHttpClient::preconnect(const QUrl &url)
{
    m_preconnected.append(url);
    m_inner.preconnect(url);
}

} // namespace quillmoss::test
