#pragma once

#include "support/SessionBus.h"

#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace quillmoss::test {

// A freedesktop notification server on a connection of its own, under a name of its own
// (service()). It records what it is asked to show and sends the user's answers.
class FakeNotificationServer final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        uint id = 0;
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    // `service` empty: a name of its own.
    explicit FakeNotificationServer(QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body")},
                                    QString service = {});

    // Whether it could register its name and object.
    bool isServing() const { return m_serving; }
    QString service() const { return m_service; }
    QDBusConnection &bus() { return m_connection.bus(); }

    QList<Notification> notifications;
    int informationRequests = 0;
    // Answers Notify with an error.
    bool refuses = false;
    // Runs while Notify is being answered, before the caller has the answer.
    std::function<void(const Notification &)> onNotify;

    // Sends ActionInvoked from the server's connection.
    void invokeAction(uint id, const QString &actionKey);
    // Gives the name up, as a server that quits does.
    void quit();

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    QStringList GetCapabilities();
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);
    void CloseNotification(uint id);

private:
    SessionBusConnection m_connection;
    QString m_service;
    QStringList m_capabilities;
    bool m_serving = false;
    uint m_nextId = 1;
};

// Sends ActionInvoked as the server would, from a connection that does not own its name.
void sendActionFromStranger(uint id, const QString &actionKey);

} // namespace quillmoss::test
