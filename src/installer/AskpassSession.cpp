#include "installer/AskpassSession.h"

#include "core/Trigger.h"

#include <qcoro/qcorosignal.h>

#include <mutex>
#include <stop_token>
#include <utility>

namespace quillmoss {

// The prompt that is open: every request arriving meanwhile waits for it.
struct AskpassSession::State::Asking {
    TaskHandle task;
    // What the prompt settled on: the remembered password, or null.
    SecretPointer answer;
    bool finished = false;
    Trigger done;
};

struct AskpassSession::Shared {
    mutable std::mutex mutex;
    State state;
};

struct AskpassSession::Decision {
    enum class Step { answer, wait, prompt };
    Step step = Step::answer;
    SecretPointer answer = {};
    std::shared_ptr<State::Asking> asking = {};
    bool retry = false;
};

namespace {

void drop(SecretPointer &secret)
{
    if (secret)
        secret->wipe();
    secret.reset();
}

// Runs the prompt and settles the session's state with its answer before anyone waiting on it
// looks again, so a waiter never finds a finished prompt still recorded as open.
template <typename Shared, typename Asking>
QCoro::Task<void> runPrompt(AskpassSession::Prompt prompt, QString appName, bool retry, std::shared_ptr<Shared> shared,
                            std::shared_ptr<Asking> asking, CancelToken token)
{
    SecretPointer answer = co_await prompt(appName, retry, token);
    {
        std::lock_guard lock(shared->mutex);
        AskpassSession::State &state = shared->state;
        if (state.asking == asking)
            state.asking.reset();
        if (token.stop_requested() || state.ended) {
            drop(answer);
        } else if (!answer || answer->size() == 0) {
            // A cancelled prompt, or an empty password: no more asking this run.
            state.book.cancelled = true;
            drop(answer);
        } else {
            state.password = answer;
        }
    }
    asking->answer = std::move(answer);
    asking->finished = true;
    asking->done.fire();
}

} // namespace

void AskpassSession::State::markRefused()
{
    book.wrongTries = std::max(book.wrongTries, 3);
    drop(password);
}

AskpassSession::AskpassSession(Prompt prompt)
    : m_prompt(std::move(prompt))
    , m_shared(std::make_shared<Shared>())
{}

AskpassSession::~AskpassSession()
{
    end();
}

AskpassSession::Decision AskpassSession::decide(qint32 request)
{
    std::lock_guard lock(m_shared->mutex);
    State &state = m_shared->state;
    if (state.ended)
        return {};
    if (state.asking)
        return {Decision::Step::wait, nullptr, state.asking};
    if (state.book.cancelled || state.book.wrongTries > 2) {
        drop(state.password);
        return {};
    }
    bool retry = false;
    if (state.book.answered.contains(request)) {
        // The same sudo asking again: the last answer was wrong.
        if (++state.book.wrongTries > 2) {
            drop(state.password);
            return {};
        }
        retry = true;
    } else {
        state.book.answered.insert(request);
        if (state.password)
            return {Decision::Step::answer, state.password};
    }
    drop(state.password);
    state.asking = std::make_shared<State::Asking>();
    return {Decision::Step::prompt, nullptr, state.asking, retry};
}

QCoro::Task<SecretPointer> AskpassSession::password(qint32 request, QString appName, CancelToken cancel)
{
    for (;;) {
        // A request whose task was called off opens no prompt.
        if (cancel.stop_requested())
            co_return SecretPointer();
        const Decision decision = decide(request);
        if (decision.step == Decision::Step::answer)
            co_return decision.answer;
        const std::shared_ptr<State::Asking> asking = decision.asking;
        if (decision.step == Decision::Step::wait) {
            if (!asking->finished)
                co_await qCoro(&asking->done, &Trigger::fired);
            continue;
        }

        auto body = [prompt = m_prompt, appName, retry = decision.retry, shared = m_shared, asking](CancelToken token) {
            return runPrompt(prompt, appName, retry, shared, asking, token);
        };
        asking->task = TaskHandle::start(std::move(body));
        {
            // end() may have come from another thread before the task had a handle to cancel.
            std::lock_guard lock(m_shared->mutex);
            if (m_shared->state.ended)
                asking->task.cancel();
        }
        {
            const TaskHandle task = asking->task;
            std::stop_callback closePrompt(cancel, [task] { task.cancel(); });
            if (!asking->finished)
                co_await qCoro(&asking->done, &Trigger::fired);
        }
        co_return cancel.stop_requested() ? SecretPointer() : asking->answer;
    }
}

void AskpassSession::end()
{
    std::shared_ptr<State::Asking> asking;
    {
        std::lock_guard lock(m_shared->mutex);
        State &state = m_shared->state;
        state.ended = true;
        drop(state.password);
        asking = std::exchange(state.asking, nullptr);
    }
    if (asking)
        asking->task.cancel();
}

AskpassBook AskpassSession::book() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->state.book;
}

void AskpassSession::markRefused()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->state.markRefused();
}

} // namespace quillmoss
