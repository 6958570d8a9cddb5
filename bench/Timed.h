#pragma once

#include <chrono>

namespace quillmoss::bench {

// Seconds of wall time one run of `work` takes, for baselines timed outside the benchmark loop.
template <typename Work>
double timed(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace quillmoss::bench
