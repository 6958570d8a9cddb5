#pragma once

#include <QtGlobal>

#include <ctime>

namespace quillmoss::test {

// CPU time the calling thread has used, in milliseconds. A reader that runs on the caller's
// thread is timed by this without counting the other processes that share the machine (tests
// run side by side, under sanitizers, on loaded builders).
inline qint64 threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

} // namespace quillmoss::test
