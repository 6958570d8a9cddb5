#include "support/FakeNotificationServer.h"

#include <QDBusMessage>

namespace quillmoss::test {

namespace {
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage actionSignal(uint id, const QString &actionKey)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    return signal;
}
} // namespace

FakeNotificationServer::FakeNotificationServer(QStringList capabilities, QString service)
    : m_service(service.isEmpty() ? uniqueBusName(QStringLiteral("org.quillmoss.test.Notifications")) : service)
    , m_capabilities(std::move(capabilities))
{
    m_serving = bus().registerObject(path, this, QDBusConnection::ExportAllSlots) && bus().registerService(m_service);
}

void FakeNotificationServer::invokeAction(uint id, const QString &actionKey)
{
    bus().send(actionSignal(id, actionKey));
}

void FakeNotificationServer::quit()
{
    bus().unregisterService(m_service);
    m_serving = false;
}

uint FakeNotificationServer::Notify(const QString &appName, uint, const QString &, const QString &summary,
                                    const QString &body, const QStringList &actions, const QVariantMap &hints, int)
{
    if (refuses) {
        sendErrorReply(QDBusError::Failed, QStringLiteral("Not now"));
        return 0;
    }
    const Notification notification{m_nextId++, appName, summary, body, actions, hints};
    notifications.append(notification);
    if (onNotify)
        onNotify(notification);
    return notification.id;
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return m_capabilities;
}

QString FakeNotificationServer::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    ++informationRequests;
    vendor = QStringLiteral("Test");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
}

void FakeNotificationServer::CloseNotification(uint) {}

void sendActionFromStranger(uint id, const QString &actionKey)
{
    SessionBusConnection stranger;
    stranger.bus().send(actionSignal(id, actionKey));
    stranger.sync();
}

} // namespace quillmoss::test
