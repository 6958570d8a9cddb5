#pragma once

#include "support/Eventually.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace quillmoss::test {

// What a client saw of one connection to a helper socket.
struct HelperExchange {
    bool connected = false;
    QList<QJsonObject> received;
    // The helper closed the connection (or it broke) before `wanted` messages came.
    bool closed = false;
};

// A blocking connection to `socket` (close-on-exec); -1 when none can be made.
int connectToHelper(const QString &socket);

// Connects to `socket`, sends `bytes` as they are and reads framed messages until `wanted`
// have come or the helper closes, turning this thread's event loop meanwhile so that a
// listener of this process serves the exchange.
HelperExchange exchangeWithHelper(const QString &socket, const QByteArray &bytes, int wanted = 1);

// The same exchange on a connection the caller made and keeps open, waiting at most `limit`
// for the messages.
HelperExchange exchangeOn(int fd, const QByteArray &bytes, int wanted = 1, std::chrono::milliseconds limit = patience);

// The messages as compact JSON lines, for comparisons that print what differs.
std::string helperMessagesText(const QList<QJsonObject> &messages);

// One framed message.
QByteArray helperFrame(const QJsonObject &message);

// What else a child client is made to run beside the program, as an attacker would.
struct ChildClientSetup {
    // Variables added to the environment it is started with.
    QList<std::pair<QString, QString>> environment;
    // A file it maps executable before it connects, as the loader maps a library.
    QString mapped;
    // A process of its own traces it before it connects.
    bool traced = false;
};

// The same exchange made by a copy of this test program started from `executable`, which
// prints what it saw; a child that cannot be run or that prints nothing counts as closed
// without a connection. With `beforeConnecting`, the child waits after starting until that
// has run. The event loop turns while the child runs.
HelperExchange exchangeFromChild(const QString &executable, const QString &socket, const QJsonObject &message,
                                 const std::function<void()> &beforeConnecting = {},
                                 const ChildClientSetup &setup = {});

} // namespace quillmoss::test
