#include "platform/PowerSource.h"

#include "platform/PlatformLog.h"
#include "platform/RegularFile.h"
#include "platform/SystemPaths.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QObject>

namespace quillmoss {

namespace {

const QString upowerService = QStringLiteral("org.freedesktop.UPower");

// A power_supply attribute is one short line.
QString attribute(const QString &folder, const QString &name)
{
    const std::optional<QByteArray> bytes = readRegularFilePrefix(folder + u'/' + name, 256);
    return bytes ? QString::fromUtf8(*bytes).trimmed() : QString();
}

PropertyValue describe(const QString &folder, const QString &name)
{
    PropertyValue::Dictionary description{{QStringLiteral("Name"), name}};
    const QString type = attribute(folder, QStringLiteral("type"));
    if (type.isEmpty())
        return description;
    if (type != u"Battery" || attribute(folder, QStringLiteral("scope")) == u"Device") {
        description.insert(QStringLiteral("Type"), type);
        return description;
    }
    description.insert(QStringLiteral("Type"), QStringLiteral("InternalBattery"));
    const bool discharging = attribute(folder, QStringLiteral("status")) == u"Discharging";
    description.insert(QStringLiteral("Power Source State"),
                       discharging ? QStringLiteral("Battery Power") : QStringLiteral("AC Power"));
    bool read = false;
    const int capacity = attribute(folder, QStringLiteral("capacity")).toInt(&read);
    if (read)
        description.insert(QStringLiteral("Current Capacity"), capacity);
    description.insert(QStringLiteral("Max Capacity"), 100);
    return description;
}

class SysfsPowerSource final : public QObject, public PowerSource
{
    Q_OBJECT
public:
    SysfsPowerSource(QString folder, QDBusConnection bus, QString service)
        : m_folder(std::move(folder))
        , m_bus(std::move(bus))
        , m_service(std::move(service))
    {}

    std::optional<Info> copyInfo() const override
    {
        const QDir folder(m_folder);
        if (m_folder.isEmpty() || !folder.exists())
            return std::nullopt;
        PropertyValue::Array list;
        // Each entry is a link to the device's folder.
        const QStringList names = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names)
            list.append(describe(folder.filePath(name), name));
        return Info{PropertyValue(std::move(list))};
    }

    bool notifyOnChange(std::function<void()> onChange) override
    {
        if (!m_bus.isConnected() || !m_bus.interface())
            return false;
        const auto registered = m_bus.interface()->isServiceRegistered(m_service);
        const auto activatable = m_bus.interface()->activatableServiceNames();
        if (!(registered.isValid() && registered.value())
            && !(activatable.isValid() && activatable.value().contains(m_service)))
            return false;
        m_onChange = std::move(onChange);
        // The daemon's own object and every device it reports signal their changes.
        if (!m_bus.connect(m_service, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                           QStringLiteral("PropertiesChanged"), this, SLOT(sourcesChanged()))) {
            qCWarning(lcPlatform).noquote() << "Cannot follow power changes from" << m_service;
            return false;
        }
        return true;
    }

private Q_SLOTS:
    void sourcesChanged()
    {
        if (m_onChange)
            m_onChange();
    }

private:
    QString m_folder;
    QDBusConnection m_bus;
    QString m_service;
    std::function<void()> m_onChange;
};

} // namespace

std::unique_ptr<PowerSource> PowerSource::system(const SystemPaths &paths)
{
    return system(paths, QDBusConnection::systemBus(), upowerService);
}

std::unique_ptr<PowerSource> PowerSource::system(const SystemPaths &paths, const QDBusConnection &bus,
                                                 const QString &service)
{
    return std::make_unique<SysfsPowerSource>(paths.resolve(QStringLiteral("/sys/class/power_supply")), bus, service);
}

} // namespace quillmoss

#include "SysfsPowerSource.moc"
