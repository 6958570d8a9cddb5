#pragma once

#include "core/CancelToken.h"
#include "core/Trigger.h"
#include "installer/AskpassSession.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quillmoss::test {

// The administrator-password prompt as a test plays it: records each prompt, answers the next
// of its answers ("secret" once they run out; none is a cancel), and while held stays open
// until released or cancelled.
class FakePrompt
{
public:
    struct Call {
        QString appName;
        bool retry;
    };

    AskpassSession::Prompt closure();

    QList<Call> calls;
    QList<std::optional<QByteArray>> answers;
    bool held = false;
    // Prompts that closed because their task was cancelled.
    int closedByCancel = 0;
    void release() { m_release.fire(); }

private:
    QCoro::Task<SecretPointer> ask(QString appName, bool retry, CancelToken cancel);

    Trigger m_release;
};

} // namespace quillmoss::test
