#pragma once

#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace quillmoss::e2e {

// The desktop's notification server on the run's session bus, under the name a desktop gives
// it: it keeps what it is asked to show, and a user's click on a notification's button is
// sent back as the server would send it.
class NotificationServer final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        uint id = 0;
        QString summary;
        QString body;
        // Pairs of action key and button title, as the sender gave them.
        QStringList actions;
    };

    // Takes the name on the session bus; isServing() tells whether it could.
    NotificationServer();
    ~NotificationServer() override;

    bool isServing() const { return m_serving; }
    const QList<Notification> &notifications() const { return m_notifications; }

    // The button `actionKey` of notification `id` was clicked: ActionInvoked, then the
    // notification closes (reason 2, dismissed by the user), as desktops do.
    void invokeAction(uint id, const QString &actionKey);

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    QStringList GetCapabilities();
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);
    void CloseNotification(uint id);

private:
    QList<Notification> m_notifications;
    uint m_nextId = 1;
    bool m_serving = false;
};

} // namespace quillmoss::e2e
