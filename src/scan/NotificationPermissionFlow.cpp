#include "scan/NotificationPermissionFlow.h"

#include "core/TaskHandle.h"

#include <QPointer>

namespace quillmoss {

NotificationPermissionFlow::NotificationPermissionFlow(Notifier &notifier, QObject *parent)
    : QObject(parent)
    , m_notifier(notifier)
{}

void NotificationPermissionFlow::refresh()
{
    TaskHandle::start([self = QPointer(this), notifier = &m_notifier](CancelToken) -> QCoro::Task<void> {
        const NotificationPermissionState state = co_await notifier->permissionState();
        if (self)
            self->store(state);
    });
}

void NotificationPermissionFlow::request()
{
    if (m_requesting)
        return;
    m_requesting = true;
    Q_EMIT changed();
    TaskHandle::start([self = QPointer(this), notifier = &m_notifier](CancelToken) -> QCoro::Task<void> {
        // Whatever the user answered, the permission as it now reads is what counts.
        co_await notifier->requestPermission();
        const NotificationPermissionState state = co_await notifier->permissionState();
        if (self)
            self->requestFinished(state);
    });
}

void NotificationPermissionFlow::store(NotificationPermissionState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT changed();
}

void NotificationPermissionFlow::requestFinished(NotificationPermissionState state)
{
    m_state = state;
    m_requesting = false;
    Q_EMIT changed();
}

} // namespace quillmoss
