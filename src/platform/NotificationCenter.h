#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QDBusConnection;

namespace quillmoss {

// The desktop's notification service: shows the program's notifications with their buttons
// and reports which button the user chose.
class NotificationCenter
{
public:
    enum class AuthorizationStatus { notDetermined, denied, authorized, provisional, ephemeral };

    struct Action {
        QString identifier;
        QString title;
    };
    // The buttons of every notification posted in the category.
    struct Category {
        QString identifier;
        QList<Action> actions;
    };
    struct Request {
        QString identifier;
        QString title;
        // Plain text, shown as written.
        QString body;
        QString categoryIdentifier;
        // The app ids the notification is about, handed back with the user's answer.
        QStringList ids;
    };
    struct Response {
        // One of the category's actions, or defaultActionIdentifier for a click on the
        // notification itself.
        QString actionIdentifier;
        QStringList ids;
    };
    using ResponseHandler = std::function<void(Response)>;

    static QString defaultActionIdentifier() { return QStringLiteral("default"); }

    virtual ~NotificationCenter() = default;

    // Replaces the categories known before.
    virtual void setCategories(QList<Category> categories) = 0;
    // Called on the main thread for each answer the user gives.
    virtual void setResponseHandler(ResponseHandler handler) = 0;
    virtual QCoro::Task<AuthorizationStatus> authorizationStatus() = 0;
    // Answers whether notifications may be shown.
    virtual QCoro::Task<bool> requestAuthorization() = 0;
    // Answers whether the service took the notification.
    virtual QCoro::Task<bool> add(Request request) = 0;

    // The freedesktop notification service (org.freedesktop.Notifications) on the session bus.
    // It is authorized while a server answers and denied while none does. A body goes out
    // with its markup characters escaped when the server reads bodies as markup. An answer
    // counts only when it comes from the service's current owner and names a notification
    // this center posted; the ids handed back are the ones it posted, never the signal's.
    static std::unique_ptr<NotificationCenter> freedesktop();
    // The same on `bus`, with the server at `service` (a name of its own in tests).
    static std::unique_ptr<NotificationCenter> freedesktop(const QDBusConnection &bus, const QString &service);
};

} // namespace quillmoss
