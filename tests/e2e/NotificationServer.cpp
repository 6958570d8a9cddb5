/*
 * Answers the desktop's notification calls on the session bus, recording what is posted instead of
 * drawing it. Construction exports the slots and claims the service name; from then on Notify adds
 * to the record. A test reads the record and hands an id from it to invokeAction, which sends the
 * signals a click would cause.
 */
#include "NotificationServer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

namespace quillmoss::e2e {

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
constexpr uint dismissedByUser = 2;
} // namespace

NotificationServer::NotificationServer()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes up before the name, so whoever sees the name finds the object behind it; if
    // either step fails, m_serving stays false.
    m_serving = bus.registerObject(path, this, QDBusConnection::ExportAllSlots) && bus.registerService(service);
}

NotificationServer::~NotificationServer()
{
    // Made by a step and kept to the run's end, it may outlive the application and its bus.
    if (!QCoreApplication::instance())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(service);
    bus.unregisterObject(path);
}

void NotificationServer::invokeAction(uint id, const QString &actionKey)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage invoked = QDBusMessage::createSignal(path, interface, QStringLiteral("ActionInvoked"));
    invoked << id << actionKey;
    bus.send(invoked);
    QDBusMessage closed = QDBusMessage::createSignal(path, interface, QStringLiteral("NotificationClosed"));
    closed << id << dismissedByUser;
    bus.send(closed);
}

uint NotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                                const QString &body, const QStringList &actions, const QVariantMap &hints,
                                int expireTimeout)
{
    Q_UNUSED(appName)
    Q_UNUSED(appIcon)
    Q_UNUSED(hints)
    Q_UNUSED(expireTimeout)
    const uint id = replacesId != 0 ? replacesId : m_nextId++;
    // A replacement keeps its id but is added as a further entry: a first post gets id 1, one
    // replacing 1 is recorded as a second entry with id 1, and the next new post gets 2.
    m_notifications.append({id, summary, body, actions});
    return id;
}

QStringList NotificationServer::GetCapabilities()
{
    return {QStringLiteral("actions"), QStringLiteral("body")};
}

QString NotificationServer::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    // Qt sends the returned name first and then these reference parameters in their order, so the
    // caller gets four strings in one reply.
    vendor = QStringLiteral("Quillmoss scenario");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("scenario-notifications");
}

// What was shown stays on record: a run checks what the program posted, closed or not.
void NotificationServer::CloseNotification(uint id)
{
    Q_UNUSED(id)
}

} // namespace quillmoss::e2e
