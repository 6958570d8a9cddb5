#pragma once

#include "support/LoopbackExchange.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QThread>

#include <functional>
#include <mutex>
#include <utility>

namespace quillmoss::test {

class LoopbackConnection;

// An HTTP/1.1 server on 127.0.0.1 (or another local address its certificate names: 127.0.0.2,
// ::1) for tests, with TLS under the test authority (or plain HTTP). It runs on a thread of its
// own, so a test can await its client on the main thread while the server answers. One request
// per connection.
class LoopbackHttpsServer
{
public:
    enum class Scheme { Https, Http };
    // Called on the server's thread: whatever it touches must be safe to touch from there.
    using Handler = std::function<LoopbackResponse(const LoopbackRequest &)>;

    explicit LoopbackHttpsServer(Scheme scheme = Scheme::Https,
                                 QHostAddress address = QHostAddress(QHostAddress::LocalHost));
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer &) = delete;
    LoopbackHttpsServer &operator=(const LoopbackHttpsServer &) = delete;

    // Routes match the exact path, with or without a method; a route given again replaces
    // the earlier one. Unrouted paths answer 404.
    void route(const QString &path, LoopbackResponse response);
    void route(const QString &path, Handler handler);
    void route(const QByteArray &method, const QString &path, Handler handler);

    // The full address of a path (with its query, if any) on this server.
    QUrl url(const QString &pathAndQuery) const;
    quint16 port() const { return m_port; }
    // The authority a client must trust to reach an https server.
    static QSslCertificate authority();

    // Every request received so far, in order of arrival.
    QList<LoopbackRequest> requests() const;
    // How many connections were accepted so far (with https: whose handshake finished).
    int connections() const;

private:
    friend class LoopbackConnection;
    LoopbackResponse answer(const LoopbackRequest &request);
    void listen();

    Scheme m_scheme;
    QHostAddress m_address;
    quint16 m_port = 0;
    QThread m_thread;
    QObject *m_home = nullptr;
    mutable std::mutex m_mutex;
    QMap<std::pair<QByteArray, QString>, Handler> m_routes;
    QList<LoopbackRequest> m_requests;
    int m_connections = 0;
};

} // namespace quillmoss::test
