#include "support/LoopbackHttpsServer.h"

#include "support/LoopbackConnection.h"
#include "support/TestCertificates.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <stdexcept>

namespace quillmoss::test {

namespace {

// Serves "bytes=N-" and "bytes=N-M" over the whole body; any other form is ignored, as a
// server may do.
void applyRange(const LoopbackRequest &request, LoopbackResponse &response)
{
    const QByteArray range = request.headers.value("Range").trimmed();
    if (!response.honourRange || response.status != 200 || !range.startsWith("bytes="))
        return;
    if (request.headers.contains("If-Range")) {
        const QByteArray validator = request.headers.value("If-Range").trimmed();
        const QByteArray etag = response.headers.value("ETag");
        const QByteArray modified = response.headers.value("Last-Modified");
        if (validator.isEmpty() || (validator != etag && validator != modified))
            return;
    }
    const QList<QByteArray> bounds = range.mid(6).split('-');
    bool startOk = false;
    const qint64 start = bounds.value(0).toLongLong(&startOk);
    if (bounds.size() != 2 || !startOk || start < 0)
        return;
    const qint64 size = response.body.size();
    bool endOk = false;
    const qint64 end = bounds[1].isEmpty() ? size - 1 : std::min(bounds[1].toLongLong(&endOk), size - 1);
    if (!bounds[1].isEmpty() && !endOk)
        return;
    if (start >= size || end < start) {
        response.status = 416;
        response.headers.set("Content-Range", "bytes */" + QByteArray::number(size));
        response.body.clear();
        return;
    }
    response.status = 206;
    response.headers.set("Content-Range", "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end) + '/'
                                              + QByteArray::number(size));
    response.body = response.body.mid(start, end - start + 1);
}

} // namespace

LoopbackResponse LoopbackResponse::redirect(const QUrl &location, int status)
{
    LoopbackResponse response;
    response.status = status;
    response.headers.set("Location", location.toEncoded());
    return response;
}

LoopbackHttpsServer::LoopbackHttpsServer(Scheme scheme, QHostAddress address)
    : m_scheme(scheme)
    , m_address(std::move(address))
{
    m_thread.setObjectName(QStringLiteral("loopback-server"));
    m_thread.start();
    m_home = new QObject;
    m_home->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_home, [this] { listen(); }, Qt::BlockingQueuedConnection);
    if (m_port == 0)
        throw std::runtime_error("the loopback server could not listen on " + m_address.toString().toStdString());
}

LoopbackHttpsServer::~LoopbackHttpsServer()
{
    // Sockets belong to the server's thread and must end there.
    QMetaObject::invokeMethod(
        m_home,
        [home = m_home] {
            const QObjectList children = home->children();
            qDeleteAll(children);
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_home;
}

void LoopbackHttpsServer::listen()
{
    QTcpServer *server = nullptr;
    if (m_scheme == Scheme::Https) {
        auto *tlsServer = new QSslServer(m_home);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(TestCertificates::shared().server);
        tls.setPrivateKey(TestCertificates::shared().serverKey);
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        tlsServer->setSslConfiguration(tls);
        server = tlsServer;
    } else {
        server = new QTcpServer(m_home);
    }
    QObject::connect(server, &QTcpServer::pendingConnectionAvailable, server, [this, server] {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            {
                std::lock_guard lock(m_mutex);
                ++m_connections;
            }
            new LoopbackConnection(socket, *this, server);
        }
    });
    if (server->listen(m_address, 0))
        m_port = server->serverPort();
}

void LoopbackHttpsServer::route(const QString &path, LoopbackResponse response)
{
    route({}, path, [response = std::move(response)](const LoopbackRequest &) { return response; });
}

void LoopbackHttpsServer::route(const QString &path, Handler handler)
{
    route({}, path, std::move(handler));
}

void LoopbackHttpsServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_routes.insert({method, path}, std::move(handler));
}

QUrl LoopbackHttpsServer::url(const QString &pathAndQuery) const
{
    const QString scheme = m_scheme == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http");
    const QString host = m_address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(m_address.toString())
                             : m_address.toString();
    return QUrl(QStringLiteral("%1://%2:%3%4").arg(scheme, host).arg(m_port).arg(pathAndQuery));
}

int LoopbackHttpsServer::connections() const
{
    std::lock_guard lock(m_mutex);
    return m_connections;
}

QSslCertificate LoopbackHttpsServer::authority()
{
    return TestCertificates::shared().authority;
}

QList<LoopbackRequest> LoopbackHttpsServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

LoopbackResponse LoopbackHttpsServer::answer(const LoopbackRequest &request)
{
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        m_requests.append(request);
        auto found = m_routes.constFind({request.method, request.path});
        if (found == m_routes.cend())
            found = m_routes.constFind({QByteArray(), request.path});
        if (found != m_routes.cend())
            handler = *found;
    }
    if (!handler) {
        LoopbackResponse missing;
        missing.status = 404;
        missing.body = "no route";
        return missing;
    }
    // The handler runs unlocked so it may itself look at the server.
    LoopbackResponse response = handler(request);
    applyRange(request, response);
    return response;
}

} // namespace quillmoss::test
