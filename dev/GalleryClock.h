#pragma once

#include "core/Clock.h"

// The gallery's time. Its wall clock stands at one afternoon, so a sheet that tells when
// something happened ("today, 09:00") reads the same whenever and wherever it is drawn, and a
// sample dated hours back never crosses into yesterday; waits still pass on the real monotonic
// clock, so what a sheet starts ends.
class GalleryClock final : public quillmoss::Clock
{
public:
    // The one every sheet and sample Mac of a gallery run shares.
    static GalleryClock &shared();
    // Mid-June, a weekday afternoon in the local time zone: far from midnight and from a change
    // to or from summer time.
    static QDateTime standingMoment();

    QDateTime now() const override;
    std::chrono::nanoseconds monotonicNow() const override;
    QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration, quillmoss::CancelToken cancel = {}) override;
};
