#include "platform/NotificationCenter.h"

#include "platform/PlatformLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <qcoro/qcorodbuspendingcall.h>

namespace quillmoss {

namespace {

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");

// Names and versions come from other apps' bundles and feeds: a server that reads bodies as
// markup must show them as the text they are.
QString escapedMarkup(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

class FreedesktopNotificationCenter final : public QObject, public NotificationCenter
{
    Q_OBJECT
public:
    FreedesktopNotificationCenter(const QDBusConnection &bus, QString service)
        : m_bus(bus)
        , m_service(std::move(service))
        , m_ownerWatcher(m_service, m_bus, QDBusServiceWatcher::WatchForOwnerChange)
    {
        connect(&m_ownerWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString &, const QString &, const QString &newOwner) { ownerChanged(newOwner); });
        m_bus.connect(m_service, notificationsPath, notificationsInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(actionInvoked(uint, QString, QDBusMessage)));
    }

    void setCategories(QList<Category> categories) override { m_categories = std::move(categories); }

    void setResponseHandler(ResponseHandler handler) override { m_handler = std::move(handler); }

    QCoro::Task<AuthorizationStatus> authorizationStatus() override
    {
        const QDBusMessage reply = co_await call(method(QStringLiteral("GetServerInformation")));
        co_return isReply(reply) ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
    }

    QCoro::Task<bool> requestAuthorization() override
    {
        co_return co_await authorizationStatus() == AuthorizationStatus::authorized;
    }

    QCoro::Task<bool> add(Request request) override
    {
        QPointer<FreedesktopNotificationCenter> self(this);
        const QDBusMessage capabilities = co_await call(method(QStringLiteral("GetCapabilities")));
        if (!self)
            co_return false;
        const bool markup = isReply(capabilities)
                            && capabilities.arguments().first().toStringList().contains(QStringLiteral("body-markup"));

        QDBusMessage notify = method(QStringLiteral("Notify"));
        const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("quillmoss")},
                                {QStringLiteral("x-quillmoss-identifier"), request.identifier}};
        notify << QStringLiteral("Quillmoss") << 0u << QStringLiteral("quillmoss") << request.title
               << (markup ? escapedMarkup(request.body) : request.body) << actionsOf(request.categoryIdentifier)
               << hints << -1;
        const QDBusMessage reply = co_await call(notify);
        if (!self)
            co_return false;
        bool numbered = false;
        const uint id = isReply(reply) ? reply.arguments().first().toUInt(&numbered) : 0;
        if (!numbered) {
            qCWarning(lcPlatform).noquote()
                << "The notification server refused a notification:" << reply.errorMessage();
            co_return false;
        }
        m_posted.insert(id, Posted{request.categoryIdentifier, request.ids});
        co_return true;
    }

private Q_SLOTS:
    void actionInvoked(uint id, const QString &actionKey, const QDBusMessage &message)
    {
        // Anyone on the bus can send this signal; only the server we posted to knows our ids.
        if (m_owner.isEmpty() || message.service() != m_owner)
            return;
        const auto posted = m_posted.constFind(id);
        if (posted == m_posted.constEnd() || !m_handler)
            return;
        m_handler(Response{actionKey, posted->ids});
    }

private:
    struct Posted {
        QString category;
        QStringList ids;
    };

    static bool isReply(const QDBusMessage &message)
    {
        return message.type() == QDBusMessage::ReplyMessage && !message.arguments().isEmpty();
    }

    QDBusMessage method(const QString &name) const
    {
        return QDBusMessage::createMethodCall(m_service, notificationsPath, notificationsInterface, name);
    }

    QCoro::Task<QDBusMessage> call(QDBusMessage message)
    {
        QPointer<FreedesktopNotificationCenter> self(this);
        const QDBusMessage reply = co_await m_bus.asyncCall(message);
        // The first answer names the server; later changes come from the watcher.
        if (self && reply.type() == QDBusMessage::ReplyMessage && m_owner.isEmpty())
            m_owner = reply.service();
        co_return reply;
    }

    QStringList actionsOf(const QString &categoryIdentifier) const
    {
        QStringList actions{defaultActionIdentifier(), QString()};
        for (const Category &category : m_categories) {
            if (category.identifier != categoryIdentifier)
                continue;
            for (const Action &action : category.actions)
                actions << action.identifier << action.title;
        }
        return actions;
    }

    void ownerChanged(const QString &newOwner)
    {
        // A new server never saw our notifications; its ids would name others.
        m_owner = newOwner;
        m_posted.clear();
    }

    QDBusConnection m_bus;
    QString m_service;
    QDBusServiceWatcher m_ownerWatcher;
    QString m_owner;
    QList<Category> m_categories;
    QHash<uint, Posted> m_posted;
    ResponseHandler m_handler;
};

} // namespace

std::unique_ptr<NotificationCenter> NotificationCenter::freedesktop()
{
    return freedesktop(QDBusConnection::sessionBus(), notificationsService);
}

std::unique_ptr<NotificationCenter> NotificationCenter::freedesktop(const QDBusConnection &bus, const QString &service)
{
    return std::make_unique<FreedesktopNotificationCenter>(bus, service);
}

} // namespace quillmoss

#include "FreedesktopNotificationCenter.moc"
