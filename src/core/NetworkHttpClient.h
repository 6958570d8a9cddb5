#pragma once

#include "core/HttpClient.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

namespace quillmoss {

class HttpBodySink;

// The HTTP client over Qt's network stack. Trusts the system's certificate authorities and
// the extra ones it is built with; stores and sends no cookies; caches nothing; follows
// redirects only where HttpRedirectGuard allows. Build and use it on one thread (the main thread).
class NetworkHttpClient final : public HttpClient
{
public:
    explicit NetworkHttpClient(QList<QSslCertificate> extraCaCertificates = {});
    ~NetworkHttpClient() override;

    QCoro::Task<Result<HttpResponse, HttpError>> fetch(HttpRequest request) override;
    QCoro::Task<Result<HttpDownloadResult, HttpDownloadError>>
    download(HttpRequest request, QString destinationPath, HttpProgress progress = {},
             DownloadStart start = DownloadStart::Fresh) override;
    void preconnect(const QUrl &url) override;

private:
    // One exchange, its redirects followed: the response without its body, which went to the
    // sink. On failure `answered`, when given, gets what had arrived of the response.
    QCoro::Task<Result<HttpResponse, HttpError>> exchange(HttpRequest request, HttpBodySink *sink,
                                                          HttpResponse *answered = nullptr);
    // Starts one request as it stands, without following a redirect.
    QNetworkReply *send(const HttpRequest &request);

    // The manager that speaks to the request's server.
    QNetworkAccessManager &managerFor(const QUrl &url) const;
    // Whether tls() answers at once: the system's authorities, when they are needed, are read.
    bool tlsReady() const;
    // The TLS settings every request and opened connection carries, made at the first of them.
    const QSslConfiguration &tls();

    // Each manager does its connections' TLS work on one thread of its own, so handshakes
    // with many servers at once are spread over several; a server is always reached through
    // the same one, so its kept-alive connections are reused.
    std::vector<std::unique_ptr<QNetworkAccessManager>> m_managers;
    QList<QSslCertificate> m_extraAuthorities;
    std::optional<QSslConfiguration> m_tls;
};

} // namespace quillmoss
