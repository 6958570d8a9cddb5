#pragma once

#include "core/HttpClient.h"

#include <QList>
#include <QUrl>

namespace quillmoss::test {

// Passes everything to a real client and keeps count of what it was asked, so a test can tell
// when every request it made has had its answer, or which servers were named ahead. Main thread.
class CountingHttpClient final : public HttpClient
{
public:
    explicit CountingHttpClient(HttpClient &inner)
        : m_inner(inner)
    {}

    QCoro::Task<Result<HttpResponse, HttpError>> fetch(HttpRequest request) override;
    QCoro::Task<Result<HttpDownloadResult, HttpDownloadError>>
    download(HttpRequest request, QString destinationPath, HttpProgress progress = {},
             DownloadStart start = DownloadStart::Fresh) override;
    void preconnect(const QUrl &url) override;

    // The addresses of the requests begun, downloads included, in the order they began.
    const QList<QUrl> &begun() const { return m_begun; }
    // How many of them have had their answer or their failure.
    int ended() const { return m_ended; }
    const QList<QUrl> &preconnected() const { return m_preconnected; }

private:
    HttpClient &m_inner;
    QList<QUrl> m_begun;
    int m_ended = 0;
    QList<QUrl> m_preconnected;
};

} // namespace quillmoss::test
