#include "core/NetworkHttpClient.h"

#include "core/HttpBufferSink.h"
#include "core/HttpFileSink.h"
#include "core/HttpTransfer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QHashFunctions>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>

#include <qcoro/qcorofuture.h>

namespace quillmoss {

namespace {

// Enough threads to keep handshakes with many feed servers from queueing behind each other.
constexpr int managerCount = 4;

// The request attributes already keep cookies out; a jar that holds nothing makes sure no
// path of the network stack (redirects included) can store or send one.
class RefusingCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Reading the system's store takes a noticeable moment, which a start should not spend
// waiting: the first client that needs it has it read on the thread pool, and the first
// request joins it. It does not change while we run. The pool, unlike a thread of our own, is
// waited for as the application ends, before the network stack it reads through is torn down.
QFuture<QList<QSslCertificate>> systemAuthorities()
{
    static const QFuture<QList<QSslCertificate>> read =
        QtConcurrent::run([] { return QSslConfiguration::systemCaCertificates(); });
    return read;
}

QSslConfiguration tlsConfiguration(const QList<QSslCertificate> &extra)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // What a request offers anyway. Named here so that a connection opened ahead of a request
    // offers it too: one offered less is not one the request will take.
    tls.setAllowedNextProtocols({QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
    if (extra.isEmpty())
        return tls;
    // Naming any authority turns off loading the system's on demand, so name those too.
    tls.setCaCertificates(systemAuthorities().result() + extra);
    return tls;
}

QNetworkRequest networkRequest(const HttpRequest &request, const QSslConfiguration &tls)
{
    QNetworkRequest out(request.url);
    out.setSslConfiguration(tls);
    // Redirects are followed by exchange(), each one judged before anything is sent on.
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    out.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    out.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    out.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    const auto idle = std::clamp<qint64>(request.idleTimeout.count(), 0, std::numeric_limits<int>::max());
    out.setTransferTimeout(static_cast<int>(idle));
    for (const auto &[name, value] : request.headers.fields())
        out.setRawHeader(name, value);
    if (!request.userAgent.isEmpty())
        out.setRawHeader("User-Agent", request.userAgent.toUtf8());
    if (request.method == HttpMethod::Post && !request.contentType.isEmpty())
        out.setRawHeader("Content-Type", request.contentType);
    return out;
}

qint64 fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

} // namespace

NetworkHttpClient::NetworkHttpClient(QList<QSslCertificate> extraCaCertificates)
    : m_extraAuthorities(std::move(extraCaCertificates))
{
    if (!m_extraAuthorities.isEmpty())
        systemAuthorities();
    for (int i = 0; i < managerCount; ++i) {
        auto manager = std::make_unique<QNetworkAccessManager>();
        manager->setCookieJar(new RefusingCookieJar);
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_managers.push_back(std::move(manager));
    }
}

QNetworkAccessManager &NetworkHttpClient::managerFor(const QUrl &url) const
{
    const size_t server = qHashMulti(0, url.scheme(), url.host(), url.port());
    return *m_managers[server % m_managers.size()];
}

NetworkHttpClient::~NetworkHttpClient() = default;

bool NetworkHttpClient::tlsReady() const
{
    return m_tls || m_extraAuthorities.isEmpty() || systemAuthorities().isFinished();
}

const QSslConfiguration &NetworkHttpClient::tls()
{
    if (!m_tls)
        m_tls = tlsConfiguration(m_extraAuthorities);
    return *m_tls;
}

// The connection is opened by the manager that will run the request, with the request's own
// TLS settings, so the manager's connection cache hands it to that request. While the system's
// authorities are still being read, it is opened once they are, without holding this thread;
// the manager, which goes with the client, bounds the wait.
void NetworkHttpClient::preconnect(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !isSupportedScheme(url))
        return;
    QNetworkAccessManager &manager = managerFor(url);
    if (!tlsReady()) {
        systemAuthorities().then(&manager, [this, url](const QList<QSslCertificate> &) { preconnect(url); });
        return;
    }
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        manager.connectToHostEncrypted(url.host(), quint16(url.port(443)), tls());
    else
        manager.connectToHost(url.host(), quint16(url.port(80)));
}

QCoro::Task<Result<HttpResponse, HttpError>> NetworkHttpClient::fetch(HttpRequest request)
{
    HttpBufferSink sink(request.maxBodyBytes, request.method == HttpMethod::Head);
    auto outcome = co_await exchange(request, &sink);
    if (!outcome)
        co_return outcome;
    HttpResponse response = std::move(outcome).value();
    response.body = sink.takeBody();
    co_return response;
}

QCoro::Task<Result<HttpDownloadResult, HttpDownloadError>>
NetworkHttpClient::download(HttpRequest request, QString destinationPath, HttpProgress progress, DownloadStart start)
{
    QElapsedTimer clock;
    clock.start();
    qint64 offset = start == DownloadStart::Resume ? fileSize(destinationPath) : 0;
    // Ranges count the bytes as stored, so the body must come unencoded.
    request.headers.set("Accept-Encoding", "identity");

    for (bool firstTry = true;; firstTry = false) {
        HttpRequest attempt = request;
        if (offset > 0)
            attempt.headers.set("Range", "bytes=" + QByteArray::number(offset) + '-');
        if (!firstTry && request.totalTimeout.count() > 0) {
            // A restart shares the one whole-request limit.
            attempt.totalTimeout = std::max(request.totalTimeout - std::chrono::milliseconds(clock.elapsed()),
                                            std::chrono::milliseconds(1));
        }
        HttpFileSink sink(destinationPath, offset, request.maxBodyBytes, progress);
        HttpResponse answered;
        auto outcome = co_await exchange(attempt, &sink, &answered);
        sink.close();

        if (sink.wantsRestart() && firstTry) {
            QFile::resize(destinationPath, 0);
            offset = 0;
            continue;
        }
        const qint64 onDisk = fileSize(destinationPath);
        if (!outcome) {
            co_return fail(
                HttpDownloadError{outcome.error(), onDisk, answered.status, answered.finalUrl, answered.headers});
        }
        co_return HttpDownloadResult{outcome->status, outcome->finalUrl, outcome->headers, onDisk, sink.appended()};
    }
}

QCoro::Task<Result<HttpResponse, HttpError>> NetworkHttpClient::exchange(HttpRequest request, HttpBodySink *sink,
                                                                         HttpResponse *answered)
{
    if (!isSupportedScheme(request.url))
        co_return fail(HttpError::unsupportedScheme(request.url));
    if (!tlsReady()) {
        QFuture<QList<QSslCertificate>> read = systemAuthorities();
        co_await read;
    }
    const QUrl requested = request.url;
    QElapsedTimer clock;
    clock.start();
    for (int redirects = 0;; ++redirects) {
        if (request.cancel.stop_requested())
            co_return fail(HttpError::cancelled());
        HttpRequest hop = request;
        if (request.totalTimeout.count() > 0) {
            // Every hop shares the one whole-request limit.
            hop.totalTimeout = request.totalTimeout - std::chrono::milliseconds(clock.elapsed());
            if (hop.totalTimeout.count() <= 0)
                co_return fail(HttpError::timedOut(false));
        }
        HttpTransfer transfer(send(hop), hop, sink, requested);
        co_await transfer.wait();
        if (answered)
            *answered = transfer.answered();
        const std::optional<QUrl> next = transfer.redirect();
        if (!next)
            co_return transfer.outcome();
        if (redirects >= request.maxRedirects)
            co_return fail(HttpError::transport(QStringLiteral("Too many redirects."), UrlError::Code::other));
        request.url = *next;
        // As browsers do, a POST sent on by anything but 307 or 308 becomes a GET.
        const int status = transfer.answered().status;
        if (request.method == HttpMethod::Post && status != 307 && status != 308) {
            request.method = HttpMethod::Get;
            request.body.clear();
            request.contentType.clear();
        }
    }
}

QNetworkReply *NetworkHttpClient::send(const HttpRequest &request)
{
    const QNetworkRequest out = networkRequest(request, tls());
    QNetworkAccessManager &manager = managerFor(request.url);
    switch (request.method) {
    case HttpMethod::Get:
        return manager.get(out);
    case HttpMethod::Head:
        return manager.head(out);
    case HttpMethod::Post:
        return manager.post(out, request.body);
    }
    return manager.get(out);
}

} // namespace quillmoss
