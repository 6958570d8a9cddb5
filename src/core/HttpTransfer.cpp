#include "core/HttpTransfer.h"

#include "core/HttpRedirectGuard.h"

#include <QHostInfo>
#include <QNetworkReply>
#include <qcoro/qcorosignal.h>

namespace quillmoss {

namespace {

bool isStatusError(QNetworkReply::NetworkError code)
{
    // The codes QNetworkReply uses to report an HTTP status rather than a failure to get one.
    return (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError)
           || code == QNetworkReply::ProtocolInvalidOperationError
           || (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError);
}

// The loading failures the offline tests tell apart. Qt reports an unreachable network or
// host only as an unknown network error, so that stays a sign to be confirmed, not proof.
UrlError::Code urlCodeOf(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::HostNotFoundError:
        return UrlError::Code::cannotFindHost;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::UnknownNetworkError:
        return UrlError::Code::cannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
        return UrlError::Code::networkConnectionLost;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return UrlError::Code::notConnectedToInternet;
    default:
        return UrlError::Code::other;
    }
}

int statusOf(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

HttpHeaders headersOf(const QNetworkReply &reply)
{
    HttpHeaders headers;
    for (const auto &[name, value] : reply.rawHeaderPairs())
        headers.add(name, value);
    return headers;
}

} // namespace

HttpTransfer::HttpTransfer(QNetworkReply *reply, const HttpRequest &request, HttpBodySink *sink, QUrl requested)
    : m_reply(reply)
    , m_requested(std::move(requested))
    , m_sink(sink)
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpTransfer::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::onFinished);

    if (request.totalTimeout.count() > 0) {
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { stop(HttpError::timedOut(false)); });
        m_deadline.start(request.totalTimeout);
    }
    if (request.stallBytes > 0 && request.idleTimeout.count() > 0) {
        m_stallBytes = request.stallBytes;
        connect(&m_stallWindow, &QTimer::timeout, this, &HttpTransfer::onStallWindowEnded);
        m_stallWindow.start(request.idleTimeout);
    }
    m_cancelHook = std::make_unique<CancelHook>(request.cancel, this, [this] { stop(HttpError::cancelled()); });
}

HttpTransfer::~HttpTransfer()
{
    m_cancelHook.reset();
    if (m_lookup >= 0)
        QHostInfo::abortHostLookup(m_lookup);
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    if (m_running)
        m_reply->abort();
    m_reply->deleteLater();
}

QCoro::Task<void> HttpTransfer::wait()
{
    if (m_running)
        co_await qCoro(this, &HttpTransfer::ended);
}

Result<HttpResponse, HttpError> HttpTransfer::outcome() const
{
    if (m_error)
        return fail(*m_error);
    return m_response;
}

std::optional<QUrl> HttpTransfer::redirect() const
{
    if (m_running || m_error)
        return std::nullopt;
    return m_redirect;
}

void HttpTransfer::onMetaData()
{
    if (!m_running || m_error)
        return;
    if (isRedirectResponse()) {
        takeRedirect();
        return;
    }
    // Learning the length early lets an oversized body fail before it streams.
    beginBody();
}

void HttpTransfer::onReadyRead()
{
    if (!m_running || m_error)
        return;
    if (isRedirectResponse()) {
        m_windowBytes += m_reply->readAll().size();
        return;
    }
    if (!beginBody())
        return;
    if (auto error = drain())
        stop(*error);
}

void HttpTransfer::onFinished()
{
    if (!m_running || m_lookup >= 0)
        return;
    if (!m_error && !m_redirect && isRedirectResponse() && m_reply->error() == QNetworkReply::NoError)
        m_redirect = m_reply->url().resolved(QUrl::fromEncoded(m_reply->rawHeader("Location").trimmed()));
    if (m_redirect && !m_error) {
        // The redirect's own body was cut off on purpose; where it leads is all that counts.
        if (!judgeRedirect())
            return;
    } else if (!m_error) {
        if (auto failure = classifyEnd()) {
            // A body cut short still hands over what arrived: a download keeps it to resume.
            if (m_begun && failure->kind == HttpError::Kind::Transport)
                drain();
            m_error = std::move(failure);
        } else if (beginBody()) {
            m_error = drain();
        }
    }
    finish();
}

void HttpTransfer::takeRedirect()
{
    m_redirect = m_reply->url().resolved(QUrl::fromEncoded(m_reply->rawHeader("Location").trimmed()));
    // Nothing of the redirect's body is wanted, however much of it the server means to send;
    // ending the reply calls onFinished, which judges where it leads.
    if (m_reply->isRunning())
        m_reply->abort();
    else
        onFinished();
}

bool HttpTransfer::judgeRedirect()
{
    if (std::optional<HttpError> refused = HttpRedirectGuard::refusal(m_requested, *m_redirect)) {
        m_error = std::move(refused);
        return true;
    }
    if (!HttpRedirectGuard::needsAddresses(m_requested, *m_redirect))
        return true;
    // The network stack keeps what it looked up for a while, so the connection to the target
    // goes to the addresses judged here. A name that does not resolve is left to that
    // connection, which fails the same way.
    m_lookup = QHostInfo::lookupHost(m_redirect->host(), this,
                                     [this](const QHostInfo &found) { onTargetLookedUp(found.addresses()); });
    return false;
}

void HttpTransfer::onTargetLookedUp(const QList<QHostAddress> &addresses)
{
    m_lookup = -1;
    if (!m_running)
        return;
    if (!m_error) {
        if (std::optional<HttpError> refused = HttpRedirectGuard::refusalOfAddresses(*m_redirect, addresses))
            m_error = std::move(refused);
    }
    finish();
}

void HttpTransfer::finish()
{
    // The cancel hook stays until the transfer goes: this may be running inside its callback.
    m_deadline.stop();
    m_stallWindow.stop();
    m_running = false;
    m_response.status = statusOf(*m_reply);
    m_response.finalUrl = m_reply->url();
    m_response.headers = headersOf(*m_reply);
    emit ended();
}

void HttpTransfer::onStallWindowEnded()
{
    // Headers do not count: a server that trickles those has sent no body either.
    if (m_windowBytes < m_stallBytes)
        stop(HttpError::timedOut(true));
    m_windowBytes = 0;
}

bool HttpTransfer::isRedirectResponse() const
{
    // The statuses that send the request on when a Location comes with them; such a response
    // either leads to another or ends in an error, never in a body for the sink.
    switch (statusOf(*m_reply)) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
        return m_reply->hasRawHeader("Location") && !m_reply->rawHeader("Location").trimmed().isEmpty();
    default:
        return false;
    }
}

bool HttpTransfer::beginBody()
{
    if (m_begun)
        return !m_error;
    m_begun = true;
    if (auto error = m_sink->begin(statusOf(*m_reply), headersOf(*m_reply))) {
        stop(std::move(*error));
        return false;
    }
    return true;
}

std::optional<HttpError> HttpTransfer::drain()
{
    // One buffer serves every read: taking each burst whole would allocate fresh memory for
    // it, and faulting that in costs a fast download more than the copy.
    constexpr qsizetype chunkBytes = 256 * 1024;
    if (m_chunk.isEmpty())
        m_chunk.resize(chunkBytes);
    while (m_reply->bytesAvailable() > 0) {
        const qint64 read = m_reply->read(m_chunk.data(), m_chunk.size());
        if (read <= 0)
            break;
        m_windowBytes += read;
        if (auto error = m_sink->write(QByteArrayView(m_chunk.constData(), read)))
            return error;
    }
    return std::nullopt;
}

std::optional<HttpError> HttpTransfer::classifyEnd() const
{
    const auto code = m_reply->error();
    if (code == QNetworkReply::NoError)
        return std::nullopt;
    // Every abort of ours sets its reason first, so this one came from the idle timer.
    if (code == QNetworkReply::OperationCanceledError || code == QNetworkReply::TimeoutError)
        return HttpError::timedOut(true);
    // Qt reuses some of its status codes for failures of its own (a body that fails to
    // decompress ends as 200 with UnknownContentError), so only an error status the server
    // really sent makes the code a status rather than a failure.
    if (statusOf(*m_reply) >= 400 && isStatusError(code))
        return std::nullopt;
    return HttpError::transport(m_reply->errorString(), urlCodeOf(code));
}

void HttpTransfer::stop(HttpError reason)
{
    if (!m_running || m_error)
        return;
    m_error = std::move(reason);
    if (m_lookup >= 0) {
        QHostInfo::abortHostLookup(m_lookup);
        m_lookup = -1;
        finish();
        return;
    }
    // Aborting emits finished at once, so the end is recorded before this returns.
    if (m_reply->isRunning())
        m_reply->abort();
}

} // namespace quillmoss
