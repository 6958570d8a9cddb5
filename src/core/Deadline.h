#pragma once

#include <chrono>
#include <optional>
#include <stop_token>

namespace quillmoss {

// The moment long work on a worker thread gives up: a walk of a bundle, the digest of a large
// file. The work looks at it between blocks and stops once it has passed, so what it reads is
// bounded by time, not by what it was handed. A deadline given the token of the task it works
// for (a CancelToken) passes as soon as that task is cancelled too. A default deadline never
// passes.
class Deadline
{
public:
    using Clock = std::chrono::steady_clock;

    Deadline() = default;

    static Deadline after(Clock::duration duration, std::stop_token cancel = {})
    {
        return Deadline(Clock::now() + duration, std::move(cancel));
    }

    bool hasPassed() const { return m_cancel.stop_requested() || (m_at && Clock::now() >= *m_at); }

private:
    Deadline(Clock::time_point at, std::stop_token cancel)
        : m_at(at)
        , m_cancel(std::move(cancel))
    {}

    std::optional<Clock::time_point> m_at;
    std::stop_token m_cancel;
};

} // namespace quillmoss
