#pragma once

#include "support/SessionBus.h"

#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QVariantMap>

namespace quillmoss::test {

// Hears, on a connection of its own, the launcher-entry updates that `sender` (a unique bus
// name) sends.
class LauncherEntryListener final : public QObject
{
    Q_OBJECT
public:
    struct Update {
        QString appUri;
        QVariantMap properties;
    };

    explicit LauncherEntryListener(const QString &sender);

    QList<Update> updates;

private Q_SLOTS:
    void heard(const QString &appUri, const QVariantMap &properties);

private:
    SessionBusConnection m_connection;
};

} // namespace quillmoss::test
