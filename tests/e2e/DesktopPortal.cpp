#include "DesktopPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace quillmoss::e2e {

namespace {
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colourScheme = QStringLiteral("color-scheme");
// The portal's values: 1 prefers dark, 2 prefers light.
constexpr uint prefersDark = 1;
constexpr uint prefersLight = 2;
} // namespace

DesktopPortal::DesktopPortal()
{
    qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
    m_settings[appearance].insert(colourScheme, prefersLight);
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_serving = bus.registerObject(path, this, QDBusConnection::ExportAllSlots)
                && bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

void DesktopPortal::preferDark(bool dark)
{
    const uint value = dark ? prefersDark : prefersLight;
    m_settings[appearance].insert(colourScheme, value);
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
    signal << appearance << colourScheme << QVariant::fromValue(QDBusVariant(value));
    QDBusConnection::sessionBus().send(signal);
}

void DesktopPortal::ReadAll(const QStringList &namespaces)
{
    // QtDBus knows no slot return type for the answer's kind: the reply is sent by hand.
    setDelayedReply(true);
    QMap<QString, QVariantMap> answer;
    for (const QString &space : namespaces) {
        if (m_settings.contains(space))
            answer.insert(space, m_settings.value(space));
    }
    QDBusConnection::sessionBus().send(message().createReply(QVariant::fromValue(answer)));
}

} // namespace quillmoss::e2e
