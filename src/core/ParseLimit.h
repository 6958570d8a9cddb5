#pragma once

#include "core/CancelToken.h"

#include <chrono>
#include <cstddef>
#include <optional>

namespace quillmoss {

struct HttpRequest;

// What bounds the reading of a downloaded document: the cancellation of the task that asked
// for it and the end of the time its request was allowed. A body that arrives just inside its
// request's limit must not then hold the check for as long again while it is read, so readers
// look at the limit as they go and answer "unreadable" once it is reached. A limit is a plain
// value: any thread may look at it. The default limit is never reached.
class ParseLimit
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Steps of a reader's loop between two looks at the clock: a step costs less than a look.
    static constexpr std::size_t stepsPerLook = 64;

    ParseLimit() = default;
    explicit ParseLimit(CancelToken cancel, std::optional<TimePoint> deadline = std::nullopt);

    // The limit of the body of `request`, sent now: the request's cancellation, and the end of
    // its whole-request limit when it has one.
    static ParseLimit forRequest(const HttpRequest &request);

    // Whether the task was cancelled or the deadline has passed.
    bool reached() const;
    // reached(), looked at on the first and every stepsPerLook-th step of a loop.
    bool reachedAt(std::size_t step) const { return step % stepsPerLook == 0 && reached(); }

    bool isCancelled() const { return m_cancel.stop_requested(); }
    const CancelToken &cancel() const { return m_cancel; }

private:
    CancelToken m_cancel;
    std::optional<TimePoint> m_deadline;
};

} // namespace quillmoss
