/*
 * Passes the panel's requests straight to the update queue with their arguments unchanged; the
 * queue decides what comes of them, and no state is kept here.
 */
#include "ui/menubar/UpdateQueueActions.h"

#include "queue/UpdateQueue.h"

namespace quillmoss {

// Only a reference is stored, so nothing may be asked of this object once the queue has gone.
UpdateQueueActions::UpdateQueueActions(UpdateQueue &queue, QObject *parent)
    : QueueActions(parent)
    , m_queue(queue)
{}

void UpdateQueueActions::updateApp(const AppRecord &record)
{
    m_queue.updateApp(record);
}

void UpdateQueueActions::updateAll()
{
    m_queue.updateAll();
}

void UpdateQueueActions::startInstalls()
{
    m_queue.startInstalls();
}

// The answer is not cached: it holds for the moment of asking.
bool UpdateQueueActions::canCancel(const QString &id) const
{
    return m_queue.canCancel(id);
}

void UpdateQueueActions::cancelUpdate(const QString &id)
{
    m_queue.cancelUpdate(id);
}

void UpdateQueueActions::setAutoUpdatesEnabled(bool enabled)
{
    m_queue.setAutoUpdatesEnabled(enabled);
}

void UpdateQueueActions::pauseAutoUpdates(PauseLength length)
{
    m_queue.pauseAutoUpdates(length);
}

void UpdateQueueActions::resumeAutoUpdates()
{
    m_queue.resumeAutoUpdates();
}

bool UpdateQueueActions::isPausedUntilResumed() const
{
    return m_queue.isPausedUntilResumed();
}

} // namespace quillmoss
