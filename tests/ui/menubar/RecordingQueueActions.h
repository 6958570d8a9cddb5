#pragma once

#include "core/RawEnum.h"
#include "model/QuillmossModel.h"
#include "records/AppRecord.h"
#include "ui/menubar/QueueActions.h"

#include <QSet>
#include <QStringList>

namespace quillmoss::test {

// Writes down what the panel asks of the queue, and answers the questions as the test set them.
// startInstalls also notes whether installs were still held when it was called.
class RecordingQueueActions final : public QueueActions
{
public:
    explicit RecordingQueueActions(const QuillmossModel &model)
        : m_model(model)
    {}

    void updateApp(const AppRecord &record) override { calls.append(QStringLiteral("updateApp ") + record.id()); }
    void updateAll() override { calls.append(QStringLiteral("updateAll")); }
    void startInstalls() override
    {
        calls.append(m_model.installsPaused() ? QStringLiteral("startInstalls held") : QStringLiteral("startInstalls"));
    }
    bool canCancel(const QString &id) const override { return cancellable.contains(id); }
    void cancelUpdate(const QString &id) override { calls.append(QStringLiteral("cancelUpdate ") + id); }
    void setAutoUpdatesEnabled(bool enabled) override
    {
        calls.append(enabled ? QStringLiteral("autoUpdates on") : QStringLiteral("autoUpdates off"));
    }
    void pauseAutoUpdates(PauseLength length) override { calls.append(QStringLiteral("pause ") + rawValue(length)); }
    void resumeAutoUpdates() override { calls.append(QStringLiteral("resume")); }
    bool isPausedUntilResumed() const override { return pausedUntilResumed; }

    QStringList calls;
    QSet<QString> cancellable;
    bool pausedUntilResumed = false;

private:
    const QuillmossModel &m_model;
};

} // namespace quillmoss::test
