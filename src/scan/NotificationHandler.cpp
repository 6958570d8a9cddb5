#include "scan/NotificationHandler.h"

#include <QMetaObject>

namespace quillmoss {

void NotificationHandler::didReceive(QString actionIdentifier, QStringList ids)
{
    QMetaObject::invokeMethod(
        this,
        [this, actionIdentifier = std::move(actionIdentifier), ids = std::move(ids)] { route(actionIdentifier, ids); },
        Qt::QueuedConnection);
}

void NotificationHandler::route(const QString &actionIdentifier, const QStringList &ids)
{
    if (actionIdentifier == QStringLiteral("quillmoss.update")) {
        if (m_onUpdate) {
            const OnUpdate onUpdate = m_onUpdate;
            onUpdate(ids);
        }
    } else {
        show();
    }
}

void NotificationHandler::show()
{
    if (m_onShow) {
        // A copy: the callback may replace itself.
        const OnShow onShow = m_onShow;
        onShow();
    }
}

} // namespace quillmoss
