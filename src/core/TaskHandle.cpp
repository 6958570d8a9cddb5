#include "core/TaskHandle.h"

namespace quillmoss {

namespace {
// The body travels by value into the coroutine frame, so a lambda's captures live as long as
// the task runs, however long that is after its handle is gone.
QCoro::Task<void> run(TaskHandle::Body body, CancelToken token, std::function<void()> onFinished)
{
    co_await body(std::move(token));
    onFinished();
}
} // namespace

TaskHandle TaskHandle::start(Body body)
{
    TaskHandle handle;
    handle.m_state = std::make_shared<State>();
    std::weak_ptr<State> weak = handle.m_state;
    // A dropped QCoro::Task keeps running and frees its frame when it ends.
    (void)run(std::move(body), handle.m_state->source.get_token(), [weak] {
        if (auto state = weak.lock())
            state->finished = true;
    });
    return handle;
}

void TaskHandle::cancel() const
{
    if (m_state)
        m_state->source.request_stop();
}

bool TaskHandle::isCancelled() const
{
    return m_state && m_state->source.stop_requested();
}

bool TaskHandle::isFinished() const
{
    return m_state && m_state->finished;
}

} // namespace quillmoss
