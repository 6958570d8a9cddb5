#include "platform/DesktopAppearance.h"

#include "platform/PlatformLog.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMap>
#include <QVariantMap>

#include <optional>

namespace quillmoss {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString interfaceNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString accessibilityNamespace = QStringLiteral("org.gnome.desktop.a11y.interface");

using NamespaceSettings = QMap<QString, QVariantMap>;

// Values come from another process: only the kind each key is documented with counts.
std::optional<bool> boolean(const QVariant &value)
{
    if (value.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<bool> prefersDark(const QVariant &value)
{
    const int kind = value.metaType().id();
    if (kind != QMetaType::UInt && kind != QMetaType::Int)
        return std::nullopt;
    return value.toLongLong() == 1;
}

QVariant unwrapped(QVariant value)
{
    // Some portals send a variant inside the variant.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

class PortalDesktopAppearance final : public DesktopAppearance
{
    Q_OBJECT
public:
    PortalDesktopAppearance(const QDBusConnection &bus, QString service)
        : m_bus(bus)
        , m_service(std::move(service))
    {
        qDBusRegisterMetaType<NamespaceSettings>();
        // Filtered by service: only the portal's owner can change how the app looks.
        if (!m_bus.connect(m_service, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                           SLOT(settingChanged(QDBusMessage))))
            qCWarning(lcPlatform) << "cannot follow the desktop settings portal:" << m_bus.lastError().message();
        QDBusMessage readAll =
            QDBusMessage::createMethodCall(m_service, portalPath, settingsInterface, QStringLiteral("ReadAll"));
        readAll << QStringList{appearanceNamespace, interfaceNamespace, accessibilityNamespace};
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(readAll), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalDesktopAppearance::readAllAnswered);
    }

    Settings settings() const override { return m_settings; }

private Q_SLOTS:
    void settingChanged(const QDBusMessage &message)
    {
        const QVariantList arguments = message.arguments();
        if (arguments.size() != 3)
            return;
        Settings next = m_settings;
        apply(next, arguments[0].toString(), arguments[1].toString(), unwrapped(arguments[2]));
        update(next);
    }

private:
    void readAllAnswered(QDBusPendingCallWatcher *watcher)
    {
        watcher->deleteLater();
        const QDBusPendingReply<NamespaceSettings> reply = *watcher;
        if (reply.isError()) {
            qCWarning(lcPlatform) << "no desktop settings portal; the app looks light:" << reply.error().name();
            return;
        }
        Settings next = m_settings;
        const NamespaceSettings all = reply.value();
        for (auto space = all.cbegin(); space != all.cend(); ++space) {
            for (auto entry = space->cbegin(); entry != space->cend(); ++entry)
                apply(next, space.key(), entry.key(), unwrapped(entry.value()));
        }
        update(next);
    }

    static void apply(Settings &settings, const QString &space, const QString &key, const QVariant &value)
    {
        if (space == appearanceNamespace && key == u"color-scheme") {
            if (const auto dark = prefersDark(value))
                settings.dark = *dark;
        } else if (space == interfaceNamespace && key == u"enable-animations") {
            if (const auto animations = boolean(value))
                settings.reduceMotion = !*animations;
        } else if (space == accessibilityNamespace && key == u"high-contrast") {
            if (const auto highContrast = boolean(value))
                settings.reduceTransparency = *highContrast;
        }
    }

    void update(const Settings &next)
    {
        if (next == m_settings)
            return;
        m_settings = next;
        Q_EMIT changed();
    }

    QDBusConnection m_bus;
    QString m_service;
    Settings m_settings;
};

} // namespace

std::unique_ptr<DesktopAppearance> DesktopAppearance::portal()
{
    return portal(QDBusConnection::sessionBus(), portalService);
}

std::unique_ptr<DesktopAppearance> DesktopAppearance::portal(const QDBusConnection &bus, const QString &service)
{
    return std::make_unique<PortalDesktopAppearance>(bus, service);
}

} // namespace quillmoss

#include "PortalDesktopAppearance.moc"
