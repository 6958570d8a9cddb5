#pragma once

#include "platform/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace quillmoss {

class Clock;
class NotificationHandler;
class UserDefaults;

enum class NotificationPermissionState { notDetermined, enabled, disabled };

// The program's notifications: critical updates, and updates ready to install (daily, or as
// the weekly digest). A release is announced once per kind: a flag in the user defaults,
// "notified-" or "ready-" + app id + "-" + release key, is set after the service took the
// notification that named it, and a flagged release is left out of the next one. Nothing
// here fails its caller. Main thread only; everything handed in must outlive the notifier.
class Notifier : public QObject
{
    Q_OBJECT

public:
    // One release to announce.
    struct SecurityFix {
        QString id;
        // The app's name in the app's language.
        QString name;
        // The offered version as shown to the user.
        QString version;
        // The release key, empty when there is none.
        QString key;
    };

    Notifier(NotificationCenter &center, UserDefaults &defaults, const UserDefaults &globalDefaults, Clock &clock);

    // Makes `handler` receive the user's answers and gives the service both categories with
    // their buttons, titled in the app's language.
    void registerCategories(NotificationHandler &handler);

    // Answers whether notifications may be shown.
    QCoro::Task<bool> requestPermission();
    QCoro::Task<NotificationPermissionState> permissionState();
    static NotificationPermissionState permissionFor(NotificationCenter::AuthorizationStatus status);

    // Posts at most one notification for the releases not announced as critical before.
    QCoro::Task<void> postCriticalUpdates(QList<SecurityFix> fixes);
    // Posts at most one notification for the releases not announced as ready before, or for
    // all of them as the weekly digest. Answers whether one was posted.
    QCoro::Task<bool> postUpdatesReady(QList<SecurityFix> fixes, bool weekly);

private:
    QCoro::Task<bool> post(NotificationCenter::Request request, QStringList flags);

    NotificationCenter &m_center;
    UserDefaults &m_defaults;
    const UserDefaults &m_globalDefaults;
    Clock &m_clock;
};

} // namespace quillmoss
