#pragma once

#include "scan/Notifier.h"

#include <QObject>

namespace quillmoss {

// The one way the program asks for permission to notify, and its picture of the answer: a
// request goes to the notification service and is followed by a read-back of the permission;
// a refresh reads it alone. Every read stores what it read when it finishes, so the read that
// finishes last decides. A request while one is in flight is ignored. Main thread; `notifier`
// must outlive it (reads still running when it goes store nothing).
class NotificationPermissionFlow final : public QObject
{
    Q_OBJECT
public:
    explicit NotificationPermissionFlow(Notifier &notifier, QObject *parent = nullptr);

    // notDetermined until a read has finished.
    NotificationPermissionState state() const { return m_state; }
    // From the start of a request until its read-back has finished.
    bool requesting() const { return m_requesting; }

    void refresh();
    void request();

Q_SIGNALS:
    void changed();

private:
    void store(NotificationPermissionState state);
    void requestFinished(NotificationPermissionState state);

    Notifier &m_notifier;
    NotificationPermissionState m_state = NotificationPermissionState::notDetermined;
    bool m_requesting = false;
};

} // namespace quillmoss
