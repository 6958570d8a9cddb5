#pragma once

#include "support/LoopbackExchange.h"

#include <QObject>
#include <QTimer>

#include <optional>

class QTcpSocket;

namespace quillmoss::test {

class LoopbackHttpsServer;

// One accepted connection of the loopback server: reads one request, asks the server for
// the answer and sends it at the pace the answer asks for. Lives on the server's thread.
class LoopbackConnection : public QObject
{
    Q_OBJECT
public:
    LoopbackConnection(QTcpSocket *socket, LoopbackHttpsServer &server, QObject *parent);

private:
    void onReadyRead();
    std::optional<LoopbackRequest> takeRequest();
    void sendHead();
    void sendBody();
    void sendStream();
    qint64 unsent() const;
    void later(std::chrono::milliseconds delay, void (LoopbackConnection::*step)());

    QTcpSocket *m_socket;
    LoopbackHttpsServer &m_server;
    QByteArray m_received;
    bool m_answered = false;
    bool m_headOnly = false;
    LoopbackResponse m_response;
    qsizetype m_sent = 0;
    QTimer m_timer;
};

} // namespace quillmoss::test
