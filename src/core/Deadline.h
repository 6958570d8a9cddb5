#pragma once

#include <chrono>
#include <optional>

namespace quillmoss {

// The moment long work on a worker thread gives up: a walk of a bundle, the digest of a large
// file. The work looks at it between blocks and stops once it has passed, so what it reads is
// bounded by time, not by what it was handed. A default deadline never passes.
class Deadline
{
public:
    using Clock = std::chrono::steady_clock;

    Deadline() = default;

    static Deadline after(Clock::duration duration) { return Deadline(Clock::now() + duration); }

    bool hasPassed() const { return m_at && Clock::now() >= *m_at; }

private:
    explicit Deadline(Clock::time_point at)
        : m_at(at)
    {}

    std::optional<Clock::time_point> m_at;
};

} // namespace quillmoss
