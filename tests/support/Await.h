#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace quillmoss::test {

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

} // namespace quillmoss::test
