#include "platform/LauncherBadge.h"

#include "platform/PlatformLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace quillmoss {

namespace {

class LauncherEntryBadge final : public LauncherBadge
{
public:
    explicit LauncherEntryBadge(const QDBusConnection &bus)
        : m_bus(bus)
    {}

    void show(const Entry &entry) override
    {
        QDBusMessage update =
            QDBusMessage::createSignal(QStringLiteral("/com/tidalsparrow/quillmoss/LauncherEntry"),
                                       QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
        update << QStringLiteral("application://quillmoss.desktop")
               << QVariantMap{{QStringLiteral("count"), entry.count},
                              {QStringLiteral("count-visible"), entry.countVisible},
                              {QStringLiteral("progress"), entry.progress},
                              {QStringLiteral("progress-visible"), entry.progressVisible}};
        // Without a session bus there is no launcher to tell.
        if (!m_bus.send(update))
            qCDebug(lcPlatform) << "No launcher entry update: the session bus is not there";
    }

private:
    QDBusConnection m_bus;
};

} // namespace

std::unique_ptr<LauncherBadge> LauncherBadge::launcherEntry()
{
    return launcherEntry(QDBusConnection::sessionBus());
}

std::unique_ptr<LauncherBadge> LauncherBadge::launcherEntry(const QDBusConnection &bus)
{
    return std::make_unique<LauncherEntryBadge>(bus);
}

} // namespace quillmoss
