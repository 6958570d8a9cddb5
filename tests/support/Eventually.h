#pragma once

#include <QtGlobal>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace quillmoss::test {

// How long a test waits for what normally takes milliseconds (or, for runs of many stand-in
// tools, seconds) before it gives up: long enough for a machine running many tests at once,
// short enough that a fault fails the test rather than its time limit.
inline constexpr std::chrono::milliseconds patience{30'000};

// Turns the event loop until `done` answers true, for at most `limit`. The failure says how
// long it waited; stream what the test saw after it.
::testing::AssertionResult eventually(const std::function<bool()> &done, std::chrono::milliseconds limit = patience);

// Turns the event loop until a count that only grows reaches `wanted`. A count past `wanted`
// can never come back to it, so that fails at once; either failure names the count seen.
::testing::AssertionResult countReaches(const std::function<qint64()> &count, qint64 wanted,
                                        std::chrono::milliseconds limit = patience);

} // namespace quillmoss::test
