#pragma once

#include "platform/RepeatingActivity.h"
#include "records/SettingsEnums.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace quillmoss {

// Runs the background scans: one repeating system activity at the interval of the scan
// setting, whose every firing runs `onFire` on the main thread.
class ScanScheduler : public QObject
{
    Q_OBJECT
public:
    using OnFire = std::function<QCoro::Task<void>()>;

    struct Schedule {
        std::chrono::seconds interval;
        std::chrono::seconds tolerance;
    };

    ScanScheduler(ActivityScheduler &activities, QString identifier, QObject *parent = nullptr);

    // No schedule for `manually`. The tolerance is a quarter of the interval, at most an hour.
    static std::optional<Schedule> scheduleFor(ScanInterval interval);

    // Replaces the current activity with one for `interval` (none for `manually`).
    void schedule(ScanInterval interval);

    void setOnFire(OnFire onFire) { m_onFire = std::move(onFire); }
    bool hasActivity() const { return m_activity != nullptr; }
    const QString &identifier() const { return m_identifier; }

private:
    ActivityScheduler &m_activities;
    std::unique_ptr<RepeatingActivity> m_activity;
    QString m_identifier;
    OnFire m_onFire;
};

} // namespace quillmoss
