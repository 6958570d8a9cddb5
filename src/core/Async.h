#pragma once

#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace quillmoss {

// Awaiting safely under g++ 12: a temporary that lives inside a co_await expression (an
// argument built in the call, a braced list, a closure written in place, the value of a
// conditional expression) has been destroyed twice by that compiler. So every value handed
// to an awaited call is named first and moved in:
//
//     AvailableUpdate candidate = gitHubCandidate(*release, manual);
//     AppRecord record = co_await finishCandidate(std::move(app), std::move(candidate));
//
// A closure written in place is safe only when destroying it frees nothing: it captures by
// reference (the coroutine's frame outlives the await) or plain values.

// Runs CPU-bound or blocking work on the thread pool and resumes the caller on its own
// thread. The callable must own what it touches: it outlives nothing of the caller's frame
// that is not captured by value.
template <typename F>
auto runOffMain(F work) -> QCoro::Task<std::invoke_result_t<F>>
{
    using R = std::invoke_result_t<F>;
    auto future = QtConcurrent::run(std::move(work));
    if constexpr (std::is_void_v<R>)
        co_await future;
    else
        co_return co_await future;
}

namespace detail {
template <typename T>
struct TaskValue;
template <typename T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};
} // namespace detail

// Maps every item through an asynchronous `work` with at most `width` calls in flight and
// answers the results in the order of the items. Each worker pulls the next unstarted item
// when its previous one ends, so a slow item never holds back more than its own slot.
// `work` takes its item by value; cancellation is the items' own business (pass a token).
template <typename T, typename F>
auto boundedMap(std::vector<T> items, std::size_t width, F work)
    -> QCoro::Task<std::vector<typename detail::TaskValue<std::invoke_result_t<F, T>>::type>>
{
    using R = typename detail::TaskValue<std::invoke_result_t<F, T>>::type;
    struct Shared {
        std::vector<T> items;
        std::vector<std::optional<R>> results;
        std::size_t next = 0;
        F work;
    };
    auto shared = std::make_shared<Shared>(Shared{std::move(items), {}, 0, std::move(work)});
    shared->results.resize(shared->items.size());

    auto worker = [](std::shared_ptr<Shared> s) -> QCoro::Task<void> {
        while (s->next < s->items.size()) {
            const std::size_t index = s->next++;
            s->results[index].emplace(co_await s->work(std::move(s->items[index])));
        }
    };

    const std::size_t lanes = std::min(std::max<std::size_t>(width, 1), shared->items.size());
    std::vector<QCoro::Task<void>> workers;
    workers.reserve(lanes);
    // Tasks start eagerly, so every lane is running before the first await below.
    for (std::size_t lane = 0; lane < lanes; ++lane)
        workers.push_back(worker(shared));
    for (auto &running : workers)
        co_await running;

    std::vector<R> results;
    results.reserve(shared->results.size());
    for (auto &result : shared->results)
        results.push_back(std::move(*result));
    co_return results;
}

// As boundedMap, for work that answers nothing.
template <typename T, typename F>
QCoro::Task<void> boundedForEach(std::vector<T> items, std::size_t width, F work)
{
    auto wrapped = [work = std::move(work)](T item) mutable -> QCoro::Task<bool> {
        co_await work(std::move(item));
        co_return true;
    };
    co_await boundedMap(std::move(items), width, std::move(wrapped));
}

} // namespace quillmoss
