#pragma once

#include "core/CancelToken.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace quillmoss {

// The handle of an unstructured task: the task runs on its own once started, and the handle
// only lets its holder cancel it and tell it apart from another task. Dropping the handle
// neither waits for nor cancels the task. Two handles are equal when they name the same task;
// a default handle names none.
class TaskHandle
{
public:
    using Body = std::function<QCoro::Task<void>(CancelToken cancel)>;

    TaskHandle() = default;

    // Starts `body` at once with the handle's token; it runs on the calling thread until its
    // first suspension.
    static TaskHandle start(Body body);

    void cancel() const;
    bool isCancelled() const;
    bool isFinished() const;
    explicit operator bool() const { return m_state != nullptr; }

    friend bool operator==(const TaskHandle &a, const TaskHandle &b) { return a.m_state == b.m_state; }

private:
    struct State {
        CancelSource source;
        bool finished = false;
    };
    std::shared_ptr<State> m_state;
};

} // namespace quillmoss
