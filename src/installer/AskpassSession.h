#pragma once

#include "core/CancelToken.h"
#include "core/TaskHandle.h"
#include "installer/AskpassBook.h"
#include "installer/Secret.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace quillmoss {

// The administrator password of one install run: asked of the user when a sudo needs it,
// remembered for every later sudo of the run, asked again (saying the last one was wrong) when
// one sudo asks twice, and given up after a cancelled prompt or too many wrong tries. The update
// queue creates one per run and ends it when the run ends.
//
// password() runs on the main thread; the book and the refusal may be read and marked from any
// thread.
class AskpassSession
{
public:
    // Shows the password prompt for `appName`, saying the last password didn't work when `retry`
    // is set, and answers what the user typed, or null when they cancelled. When `cancel` fires
    // it closes the prompt and answers null.
    using Prompt = std::function<QCoro::Task<SecretPointer>(QString appName, bool retry, CancelToken cancel)>;

    struct State {
        AskpassBook book;
        SecretPointer password;
        struct Asking;
        std::shared_ptr<Asking> asking;
        bool ended = false;

        // The password was plainly refused: no more answers this run.
        void markRefused();
    };

    explicit AskpassSession(Prompt prompt);
    ~AskpassSession();
    AskpassSession(const AskpassSession &) = delete;
    AskpassSession &operator=(const AskpassSession &) = delete;

    // The password for one askpass request; `request` names the sudo process asking. Null when
    // there is none to give. Concurrent requests share one visible prompt. `cancel` (the
    // request's own task) closes a prompt this request opened.
    QCoro::Task<SecretPointer> password(qint32 request, QString appName, CancelToken cancel = {});

    // Ends the run: every later request answers null, the remembered password is wiped and an
    // open prompt closes.
    void end();

    // A copy of the book as it is now.
    AskpassBook book() const;
    void markRefused();

private:
    struct Shared;
    struct Decision;
    Decision decide(qint32 request);

    Prompt m_prompt;
    // Shared with a running prompt, which settles the state when it answers even if the session
    // is gone by then.
    std::shared_ptr<Shared> m_shared;
};

} // namespace quillmoss
