#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

namespace quillmoss {

// Where the user's answers to the program's notifications go: the update button hands the
// notification's app ids to `onUpdate`; a click on the notification, "Show" or anything else
// brings the main window forward through `onShow`. Lives on the main thread.
class NotificationHandler : public QObject
{
    Q_OBJECT
public:
    using OnUpdate = std::function<void(QStringList ids)>;
    using OnShow = std::function<void()>;

    using QObject::QObject;

    // Replace the earlier callback; an absent one does nothing.
    void setOnUpdate(OnUpdate onUpdate) { m_onUpdate = std::move(onUpdate); }
    void setOnShow(OnShow onShow) { m_onShow = std::move(onShow); }

    // Takes an answer. The callback runs later on the main thread, never inside this call.
    void didReceive(QString actionIdentifier, QStringList ids);
    // Brings the main window forward, as a click on a notification does; runs `onShow` now.
    void show();

private:
    void route(const QString &actionIdentifier, const QStringList &ids);

    OnUpdate m_onUpdate;
    OnShow m_onShow;
};

} // namespace quillmoss
