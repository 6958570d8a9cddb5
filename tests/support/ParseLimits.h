#pragma once

#include "core/ParseLimit.h"

#include <chrono>
#include <ctime>
#include <future>
#include <stop_token>
#include <utility>

namespace quillmoss::test {

// A limit that is reached from the start: its task was cancelled before reading began.
inline ParseLimit cancelledLimit()
{
    std::stop_source source;
    source.request_stop();
    return ParseLimit(source.get_token());
}

// A limit whose deadline passes `after` from now, while a slow document is still being read.
inline ParseLimit deadlineIn(std::chrono::milliseconds after)
{
    return ParseLimit({}, std::chrono::steady_clock::now() + after);
}

// How much work a reader may do past its limit: a stride of its loop, and whatever pass over
// the bytes it makes in one go before the loop (a sanitizer build makes that pass slow).
// Counted in processor time of the reading thread, so a busy machine that keeps the thread
// waiting does not count against the reader. Reading the slow documents of the tests in full
// takes about twice as long in an optimised build, and far longer in a sanitizer build.
inline constexpr std::chrono::milliseconds limitSlack{1000};

// The processor time the calling thread has used so far.
inline std::chrono::nanoseconds threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The processor time `work` took on the calling thread.
template <typename Work>
std::chrono::milliseconds workTime(Work &&work)
{
    const auto start = threadTime();
    std::forward<Work>(work)();
    return std::chrono::duration_cast<std::chrono::milliseconds>(threadTime() - start);
}

// The processor time every thread of this process has used so far.
inline std::chrono::nanoseconds processTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The processor time this process used while `work` ran, the work it handed to other threads
// included. A cancelled read is timed by this rather than the clock: on a machine running many
// tests at once, the clock mostly counts the turns the reading thread waited for.
template <typename Work>
std::chrono::milliseconds processWorkTime(Work &&work)
{
    const auto start = processTime();
    std::forward<Work>(work)();
    return std::chrono::duration_cast<std::chrono::milliseconds>(processTime() - start);
}

// Runs `read` (given a limit) on another thread and cancels its task `after` from the start,
// as the window's thread cancels a check: answers what was read and the processor time the
// reading took.
template <typename Read>
auto readCancelledAfter(std::chrono::milliseconds after, Read read)
{
    std::stop_source source;
    const ParseLimit limit(source.get_token());
    auto reading = std::async(std::launch::async, [&read, &limit] {
        std::chrono::milliseconds took{};
        auto result = [&] {
            const auto start = threadTime();
            auto answer = read(limit);
            took = std::chrono::duration_cast<std::chrono::milliseconds>(threadTime() - start);
            return answer;
        }();
        return std::pair(std::move(result), took);
    });
    reading.wait_for(after);
    source.request_stop();
    return reading.get();
}

} // namespace quillmoss::test
