#pragma once

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <functional>

namespace quillmoss::test {

// A connection of its own to the session bus, closed with the object, for the other side of a
// conversation with the program's connection: a server, a listener, a stranger.
class SessionBusConnection
{
public:
    SessionBusConnection();
    ~SessionBusConnection();
    SessionBusConnection(const SessionBusConnection &) = delete;
    SessionBusConnection &operator=(const SessionBusConnection &) = delete;

    QDBusConnection &bus() { return m_bus; }
    // Waits until the bus daemon has handled everything sent on this connection so far.
    void sync();

private:
    QString m_name;
    QDBusConnection m_bus;
};

// A well-known name no other test uses, so tests sharing the bus in parallel never meet:
// "<prefix>.p<pid>_<n>".
QString uniqueBusName(const QString &prefix);

// Runs the event loop until `done` answers true or `timeout` passes; answers `done()`.
bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace quillmoss::test
