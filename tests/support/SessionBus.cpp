#include "support/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>

#include <unistd.h>

namespace quillmoss::test {

namespace {
int nextNumber()
{
    static int number = 0;
    return ++number;
}
} // namespace

SessionBusConnection::SessionBusConnection()
    : m_name(QStringLiteral("test-connection-%1").arg(nextNumber()))
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_name))
{}

SessionBusConnection::~SessionBusConnection()
{
    QDBusConnection::disconnectFromBus(m_name);
}

void SessionBusConnection::sync()
{
    // The daemon answers calls in order, so an answer means the earlier messages were handled.
    if (m_bus.interface())
        m_bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
}

QString uniqueBusName(const QString &prefix)
{
    return QStringLiteral("%1.p%2_%3").arg(prefix).arg(::getpid()).arg(nextNumber());
}

bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace quillmoss::test
