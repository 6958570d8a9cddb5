#include "support/FakeSettingsPortal.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace quillmoss::test {

namespace {
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
} // namespace

FakeSettingsPortal::FakeSettingsPortal(Namespaces settings)
    : m_service(uniqueBusName(QStringLiteral("org.quillmoss.test.Portal")))
    , m_settings(std::move(settings))
{
    qDBusRegisterMetaType<Namespaces>();
    m_serving = m_connection.bus().registerObject(path, this, QDBusConnection::ExportAllSlots)
                && m_connection.bus().registerService(m_service);
}

void FakeSettingsPortal::change(const QString &space, const QString &key, const QVariant &value)
{
    m_settings[space].insert(key, value);
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
    signal << space << key << QVariant::fromValue(QDBusVariant(value));
    m_connection.bus().send(signal);
}

void FakeSettingsPortal::ReadAll(const QStringList &namespaces)
{
    // The answer's kind has no slot return type QtDBus knows: it is sent here instead.
    setDelayedReply(true);
    ++readAllCalls;
    Namespaces answer;
    for (const QString &space : namespaces) {
        if (m_settings.contains(space))
            answer.insert(space, m_settings.value(space));
    }
    m_connection.bus().send(message().createReply(QVariant::fromValue(answer)));
}

} // namespace quillmoss::test
