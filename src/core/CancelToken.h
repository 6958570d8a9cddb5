#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <stop_token>

namespace quillmoss {

// A task handle cancels its work by requesting a stop on its source; every sleep, request
// and child process below it receives the token. A default-constructed token never fires.
using CancelToken = std::stop_token;
using CancelSource = std::stop_source;

// Runs `onCancel` on `context`'s thread once the token fires (at once, queued, when it has
// already fired). Destroying the hook withdraws the callback; keep it no longer than the
// work it cancels.
class CancelHook
{
public:
    CancelHook(const CancelToken &token, QObject *context, std::function<void()> onCancel);
    ~CancelHook();

    CancelHook(const CancelHook &) = delete;
    CancelHook &operator=(const CancelHook &) = delete;

private:
    struct Forward {
        QPointer<QObject> context;
        std::shared_ptr<std::function<void()>> callback;
        void operator()() const;
    };
    std::shared_ptr<std::function<void()>> m_shared;
    std::unique_ptr<std::stop_callback<Forward>> m_callback;
};

} // namespace quillmoss
