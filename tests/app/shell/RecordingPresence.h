#pragma once

#include "app/Presence.h"

#include <QList>
#include <QPointer>
#include <QWindow>

namespace quillmoss::test {

// Keeps every policy set and every activation asked for; activating shows the window as the
// desktop's presence does, so the window's state stays observable.
class RecordingPresence final : public Presence
{
public:
    Policy policy() const override { return m_policy; }
    void setPolicy(Policy policy) override
    {
        m_policy = policy;
        policies.append(policy);
    }
    void activate(QWindow *window) override
    {
        activations.append(window);
        if (window && !window->isVisible())
            window->show();
    }

    QList<Policy> policies;
    // Null entries are activations with nothing to raise.
    QList<QPointer<QWindow>> activations;

private:
    Policy m_policy = Policy::regular;
};

} // namespace quillmoss::test
