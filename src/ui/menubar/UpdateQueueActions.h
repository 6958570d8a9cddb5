#pragma once

#include "ui/menubar/QueueActions.h"

#include <QObject>

namespace quillmoss {

class UpdateQueue;

// The tray panel's requests, answered by the program's update queue. It lives with the panel
// view it serves.
class UpdateQueueActions final : public quillmoss::QueueActions
{
    Q_OBJECT
public:
    // `queue` must outlive it.
    explicit UpdateQueueActions(UpdateQueue &queue, QObject *parent = nullptr);

    void updateApp(const AppRecord &record) override;
    void updateAll() override;
    void startInstalls() override;
    bool canCancel(const QString &id) const override;
    void cancelUpdate(const QString &id) override;
    void setAutoUpdatesEnabled(bool enabled) override;
    void pauseAutoUpdates(PauseLength length) override;
    void resumeAutoUpdates() override;
    bool isPausedUntilResumed() const override;

private:
    UpdateQueue &m_queue;
};

} // namespace quillmoss
