#pragma once

#include "core/CancelToken.h"

#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <qcoro/qcorotask.h>

#include <chrono>

namespace quillmoss {

// Time as the program sees it. Monotonic time keeps counting while the machine sleeps, so
// a wait of an hour ends an hour after it began whatever happened in between.
class Clock : public QObject
{
    Q_OBJECT

public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    virtual std::chrono::nanoseconds monotonicNow() const = 0;

    // Resumes after `duration` on the monotonic clock, or early when the token fires.
    // Answers true when the full time passed, false when cancelled.
    virtual QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration, CancelToken cancel = {}) = 0;

    // The process-wide real clock.
    static Clock &system();
};

} // namespace quillmoss
