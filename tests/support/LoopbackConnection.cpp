#include "support/LoopbackConnection.h"

#include "support/LoopbackHttpsServer.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

namespace quillmoss::test {

namespace {

constexpr qsizetype maxHeadBytes = 64 * 1024;
// A streamed body is made no further ahead of the client than this.
constexpr qint64 streamAhead = 4 * 1024 * 1024;
constexpr qsizetype streamPiece = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

LoopbackConnection::LoopbackConnection(QTcpSocket *socket, LoopbackHttpsServer &server, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_server(server)
{
    socket->setParent(this);
    m_timer.setSingleShot(true);
    connect(socket, &QTcpSocket::readyRead, this, &LoopbackConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    if (socket->bytesAvailable() > 0)
        onReadyRead();
}

void LoopbackConnection::onReadyRead()
{
    m_received += m_socket->readAll();
    if (m_answered)
        return;
    const std::optional<LoopbackRequest> request = takeRequest();
    if (!request)
        return;
    m_answered = true;
    m_headOnly = request->method == "HEAD";
    m_response = m_server.answer(*request);
    later(m_response.headerDelay, &LoopbackConnection::sendHead);
}

std::optional<LoopbackRequest> LoopbackConnection::takeRequest()
{
    const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (m_received.size() > maxHeadBytes)
            m_socket->abort();
        return std::nullopt;
    }
    const QList<QByteArray> lines = m_received.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3) {
        m_socket->abort();
        return std::nullopt;
    }
    LoopbackRequest request;
    request.method = requestLine[0];
    request.target = requestLine[1];
    const QUrl target = QUrl::fromEncoded(request.target);
    request.path = target.path();
    request.query = target.query(QUrl::FullyEncoded).toLatin1();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.add(lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("Content-Length").toLongLong();
    if (m_received.size() < headEnd + 4 + length)
        return std::nullopt;
    request.body = m_received.mid(headEnd + 4, length);
    return request;
}

void LoopbackConnection::sendHead()
{
    const LoopbackResponse &response = m_response;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers.fields())
        head += name + ": " + value + "\r\n";
    const bool streamed = bool(response.stream) && !m_headOnly;
    if (streamed && response.streamBytes < 0)
        head += "Transfer-Encoding: chunked\r\n";
    else if (streamed)
        head += "Content-Length: " + QByteArray::number(response.streamBytes) + "\r\n";
    else if (response.sendLength && !response.headers.contains("Content-Length"))
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    m_socket->write(head);
    if (!streamed) {
        sendBody();
        return;
    }
    connect(m_socket, &QTcpSocket::bytesWritten, this, &LoopbackConnection::sendStream);
    if (auto *tls = qobject_cast<QSslSocket *>(m_socket))
        connect(tls, &QSslSocket::encryptedBytesWritten, this, &LoopbackConnection::sendStream);
    sendStream();
}

qint64 LoopbackConnection::unsent() const
{
    // A TLS socket hands what it has encrypted on to a buffer of its own.
    const auto *tls = qobject_cast<const QSslSocket *>(m_socket);
    return m_socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
}

void LoopbackConnection::sendStream()
{
    const LoopbackResponse &response = m_response;
    const bool chunked = response.streamBytes < 0;
    while (m_socket->state() == QAbstractSocket::ConnectedState && unsent() < streamAhead) {
        if (!chunked && m_sent >= response.streamBytes) {
            m_socket->disconnectFromHost();
            return;
        }
        const qsizetype size =
            chunked ? streamPiece : qsizetype(std::min<qint64>(streamPiece, response.streamBytes - m_sent));
        const QByteArray piece = response.stream(m_sent, size);
        if (piece.isEmpty()) {
            if (chunked)
                m_socket->write("0\r\n\r\n");
            m_socket->disconnectFromHost();
            return;
        }
        if (chunked)
            m_socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        else
            m_socket->write(piece);
        m_sent += piece.size();
    }
}

void LoopbackConnection::sendBody()
{
    const LoopbackResponse &response = m_response;
    qsizetype end = m_headOnly ? 0 : response.body.size();
    if (response.stallAfter >= 0)
        end = std::min(end, response.stallAfter);
    if (response.dropAfter >= 0)
        end = std::min(end, response.dropAfter);

    const bool paced = response.chunkSize > 0 && response.chunkDelay.count() > 0;
    const qsizetype piece = paced ? response.chunkSize : end;
    const qsizetype count = std::min(piece, end - m_sent);
    if (count > 0) {
        m_socket->write(response.body.constData() + m_sent, count);
        m_sent += count;
    }
    if (m_sent < end) {
        later(response.chunkDelay, &LoopbackConnection::sendBody);
        return;
    }
    // A stalled answer holds the connection open until the client gives up.
    if (response.stallAfter >= 0 && !m_headOnly)
        return;
    m_socket->disconnectFromHost();
}

void LoopbackConnection::later(std::chrono::milliseconds delay, void (LoopbackConnection::*step)())
{
    if (delay.count() <= 0) {
        (this->*step)();
        return;
    }
    m_timer.disconnect();
    connect(&m_timer, &QTimer::timeout, this, step);
    m_timer.start(delay);
}

} // namespace quillmoss::test
