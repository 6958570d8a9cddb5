#pragma once

#include <QDBusContext>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace quillmoss::e2e {

// The desktop's settings portal on the run's own session bus, under the name a desktop gives
// it, so the run can turn the desktop light or dark as a user does in the desktop's settings:
// there is no desktop here to do it.
class DesktopPortal final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    DesktopPortal();

    // Whether it holds the portal's name on the session bus.
    bool isServing() const { return m_serving; }

    // Tells every listener the desktop now prefers a dark (or a light) look.
    void preferDark(bool dark);

public Q_SLOTS:
    void ReadAll(const QStringList &namespaces);

private:
    QMap<QString, QVariantMap> m_settings;
    bool m_serving = false;
};

} // namespace quillmoss::e2e
