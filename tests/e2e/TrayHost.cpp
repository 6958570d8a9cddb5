#include "TrayHost.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace quillmoss::e2e {

TrayHost::TrayHost()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_serving = bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                       | QDBusConnection::ExportAllProperties)
                && bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

void TrayHost::activate(int x, int y) const
{
    if (m_items.isEmpty())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(m_items.last(), QStringLiteral("/StatusNotifierItem"),
                                       QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    call << x << y;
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
