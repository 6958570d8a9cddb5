#pragma once

#include "support/SessionBus.h"

#include <QDBusContext>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace quillmoss::test {

// The desktop portal's settings interface (org.freedesktop.portal.Settings) on a connection of
// its own, under a name of its own (service()), answering ReadAll from `settings` and sending
// SettingChanged when the test changes one.
class FakeSettingsPortal final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    using Namespaces = QMap<QString, QVariantMap>;

    explicit FakeSettingsPortal(Namespaces settings = {});

    bool isServing() const { return m_serving; }
    QString service() const { return m_service; }

    // Stores the value and signals the change as the portal does.
    void change(const QString &space, const QString &key, const QVariant &value);

    int readAllCalls = 0;

public Q_SLOTS:
    void ReadAll(const QStringList &namespaces);

private:
    SessionBusConnection m_connection;
    QString m_service;
    Namespaces m_settings;
    bool m_serving = false;
};

} // namespace quillmoss::test
