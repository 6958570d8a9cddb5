#pragma once

#include "core/Clock.h"

namespace quillmoss {

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    std::chrono::nanoseconds monotonicNow() const override;
    QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration, CancelToken cancel = {}) override;
};

} // namespace quillmoss
