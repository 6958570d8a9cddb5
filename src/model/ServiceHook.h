#pragma once

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace quillmoss {

// Logs, at warning in the model's category, that the hook `name` was called while unset.
void reportUnsetHook(const char *name);

template <typename Signature>
class ServiceHook;

// One call the model makes into a subsystem that src/app builds on top of it. A hook has a
// name from its declaration on; a call while nothing is set answers as a missing collaborator
// would (nothing, false, empty, a task that ends at once) and logs the hook's name the first
// time, so a hook src/app forgot to fill shows in the log instead of silently doing nothing.
// Copies share that first time: a hook captured by a task is the same hook.
template <typename R, typename... Args>
class ServiceHook<R(Args...)>
{
public:
    using Call = std::function<R(Args...)>;

    explicit ServiceHook(const char *name)
        : m_name(name)
    {}

    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, ServiceHook> && std::is_constructible_v<Call, F>) ServiceHook &
    operator=(F &&call)
    {
        m_call = std::forward<F>(call);
        return *this;
    }

    R operator()(Args... args) const
    {
        if (m_call)
            return m_call(std::forward<Args>(args)...);
        if (!m_reported->exchange(true))
            reportUnsetHook(m_name);
        return unsetAnswer();
    }

    const char *name() const { return m_name; }
    // Whether src/app filled it: the wiring's test reads it.
    bool isSet() const { return bool(m_call); }

private:
    template <typename T>
    struct TaskOf : std::false_type {};
    template <typename T>
    struct TaskOf<QCoro::Task<T>> : std::true_type {
        using Value = T;
    };

    template <typename T>
    static QCoro::Task<T> readyTask()
    {
        if constexpr (std::is_void_v<T>)
            co_return;
        else
            co_return T{};
    }

    static R unsetAnswer()
    {
        if constexpr (std::is_void_v<R>)
            return;
        else if constexpr (TaskOf<R>::value)
            return readyTask<typename TaskOf<R>::Value>();
        else
            return R{};
    }

    const char *m_name;
    Call m_call;
    std::shared_ptr<std::atomic_bool> m_reported = std::make_shared<std::atomic_bool>(false);
};

} // namespace quillmoss
