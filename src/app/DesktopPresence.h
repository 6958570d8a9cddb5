#pragma once

#include "app/Presence.h"

#include <QObject>

class QEvent;

namespace quillmoss {

// The presence on the running desktop. Under X11 an accessory's windows carry the taskbar and
// pager skip states; a window shown later gets them as it maps, since a window manager reads
// the state of a window only when it takes the window on, and forgets it when the window is
// withdrawn.
class DesktopPresence final : public QObject, public Presence
{
    Q_OBJECT
public:
    DesktopPresence();

    Policy policy() const override { return m_policy; }
    void setPolicy(Policy policy) override;
    void activate(QWindow *window) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool skipsTaskbar() const { return m_policy == Policy::accessory; }

    Policy m_policy = Policy::regular;
    bool m_taskbarHints = false;
};

} // namespace quillmoss
