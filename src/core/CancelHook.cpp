#include "core/CancelToken.h"

#include <QMetaObject>

namespace quillmoss {

void CancelHook::Forward::operator()() const
{
    // The token may fire on any thread; the work it cancels belongs to the context's thread.
    QObject *target = context.data();
    if (!target)
        return;
    QMetaObject::invokeMethod(
        target,
        [callback = callback] {
            if (*callback)
                (*callback)();
        },
        Qt::QueuedConnection);
}

CancelHook::CancelHook(const CancelToken &token, QObject *context, std::function<void()> onCancel)
{
    if (!token.stop_possible())
        return;
    m_shared = std::make_shared<std::function<void()>>(std::move(onCancel));
    m_callback = std::make_unique<std::stop_callback<Forward>>(token, Forward{context, m_shared});
}

CancelHook::~CancelHook()
{
    // Once the stop callback is gone no new forward can start; one already queued finds the
    // callback emptied and does nothing, so a withdrawn hook never reaches freed state.
    m_callback.reset();
    if (m_shared)
        *m_shared = nullptr;
}

} // namespace quillmoss
