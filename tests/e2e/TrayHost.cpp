/*
 * Plays the tray on the session bus: programs register items, itemOf finds one by process id, and
 * activate clicks it. Registrations arrive through the event loop, which must run before itemOf
 * can find them.
 */
#include "TrayHost.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace quillmoss::e2e {

TrayHost::TrayHost()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes up before the name, so whoever sees the name can already call it.
    m_serving = bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                       | QDBusConnection::ExportAllProperties)
                && bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

QString TrayHost::itemOf(qint64 pid) const
{
    const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    // Newest first, so a process's latest registration wins; names without an owner are passed
    // over.
    for (auto item = m_items.crbegin(); item != m_items.crend(); ++item) {
        const QDBusReply<uint> owner = bus->servicePid(*item);
        if (owner.isValid() && owner.value() == pid)
            return *item;
    }
    return {};
}

void TrayHost::activate(const QString &item, int x, int y) const
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                       QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    call << x << y;
    // Sent without waiting for a reply, so a failed call goes unnoticed here.
    QDBusConnection::sessionBus().send(call);
}

void TrayHost::RegisterStatusNotifierItem(const QString &service)
{
    m_items.append(service);
    Q_EMIT StatusNotifierItemRegistered(service);
}

void TrayHost::RegisterStatusNotifierHost(const QString &service)
{
    Q_UNUSED(service)
}

} // namespace quillmoss::e2e
