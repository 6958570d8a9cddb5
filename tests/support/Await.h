#pragma once

#include "support/Eventually.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace quillmoss::test {

namespace detail {

// Owns everything it touches, so it may outlive the call that started it.
template <typename T>
QCoro::Task<void> keepResult(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result)
{
    result->emplace(co_await task);
}

} // namespace detail

// Runs a task to its end on the test's event loop and answers its value. Unlike
// QCoro::waitFor it also takes values that have no default constructor, such as Result.
template <typename T>
T settle(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto run = [&]() -> QCoro::Task<void> { result.emplace(co_await task); };
    QCoro::waitFor(run());
    return std::move(*result);
}

// As settle, for a task that a fault could keep from ever ending: after `limit` the test
// fails and this answers nothing. The task is left running and may still use what the test
// gave it, so a test that gets nothing must end at once (ASSERT on the answer).
template <typename T>
std::optional<T> settleWithin(QCoro::Task<T> task, std::chrono::milliseconds limit = patience)
{
    auto result = std::make_shared<std::optional<T>>();
    auto running = detail::keepResult(std::move(task), result);
    if (!eventually([&] { return result->has_value(); }, limit)) {
        ADD_FAILURE() << "the task had not ended after " << limit.count() << " ms";
        return std::nullopt;
    }
    return std::move(*result);
}

} // namespace quillmoss::test
