#pragma once

#include "records/SettingsEnums.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace quillmoss {

struct AppRecord;

// What the menu bar panel asks of the update queue and the automatic pass. src/app answers it
// with the program's queue; the panel never reaches the queue otherwise.
class QueueActions : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")

public:
    explicit QueueActions(QObject *parent = nullptr)
        : QObject(parent)
    {}
    virtual ~QueueActions() = default;

    virtual void updateApp(const AppRecord &record) = 0;
    virtual void updateAll() = 0;
    virtual void startInstalls() = 0;
    // The job of `id` waits, or downloads short of its point of no return.
    virtual bool canCancel(const QString &id) const = 0;
    virtual void cancelUpdate(const QString &id) = 0;
    // Off remembers the automatic level, on brings it back.
    virtual void setAutoUpdatesEnabled(bool enabled) = 0;
    virtual void pauseAutoUpdates(PauseLength length) = 0;
    virtual void resumeAutoUpdates() = 0;
    // A pause is in force that no clock ends.
    virtual bool isPausedUntilResumed() const = 0;
};

} // namespace quillmoss
