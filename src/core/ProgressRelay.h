#pragma once

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPromise>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace quillmoss {

// Carries progress from a worker on any thread to a receiver on the receiver's thread,
// keeping only the newest value: a burst of sends becomes one delivery of the last of them.
// After finish() or close() nothing further is delivered, so the receiver never sees a stale
// value arrive after the final one.
template <typename T>
class ProgressRelay : public std::enable_shared_from_this<ProgressRelay<T>>
{
public:
    using Receiver = std::function<void(const T &value, bool final)>;

    static std::shared_ptr<ProgressRelay> create(QObject *context, Receiver receiver)
    {
        return std::shared_ptr<ProgressRelay>(new ProgressRelay(context, std::move(receiver)));
    }

    void send(T value) { post(std::move(value), false); }
    void finish(T value) { post(std::move(value), true); }

    // Ends the relay without a value of its own: a value sent before still arrives, nothing
    // after it. The answer finishes on the receiver's thread once that last delivery is made,
    // so a caller awaiting it knows the receiver is done.
    QFuture<void> close()
    {
        QFuture<void> closed;
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            if (!m_closedPromise) {
                m_closedPromise.emplace();
                m_closedPromise->start();
            }
            closed = m_closedPromise->future();
            if (m_posted)
                return closed;
            m_posted = true;
        }
        schedule();
        return closed;
    }

    bool isFinished() const
    {
        std::lock_guard lock(m_mutex);
        return m_closed;
    }

private:
    ProgressRelay(QObject *context, Receiver receiver)
        : m_context(context)
        , m_receiver(std::move(receiver))
    {}

    void post(T value, bool final)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_closed)
                return;
            m_pending = std::move(value);
            m_pendingFinal = final;
            m_closed = final;
            if (m_posted)
                return;
            m_posted = true;
        }
        schedule();
    }

    void schedule()
    {
        QObject *context = m_context.data();
        if (!context) {
            // Nobody is left to receive: whoever awaits the close must not wait for ever.
            settleClose();
            return;
        }
        QMetaObject::invokeMethod(
            context, [self = this->shared_from_this()] { self->deliver(); }, Qt::QueuedConnection);
    }

    void settleClose()
    {
        std::optional<QPromise<void>> closed;
        {
            std::lock_guard lock(m_mutex);
            closed.swap(m_closedPromise);
        }
        if (closed)
            closed->finish();
    }

    void deliver()
    {
        std::optional<T> value;
        bool final = false;
        {
            std::lock_guard lock(m_mutex);
            m_posted = false;
            value.swap(m_pending);
            final = m_pendingFinal;
        }
        if (value)
            m_receiver(*value, final);
        settleClose();
    }

    mutable std::mutex m_mutex;
    QPointer<QObject> m_context;
    Receiver m_receiver;
    std::optional<T> m_pending;
    bool m_pendingFinal = false;
    bool m_posted = false;
    bool m_closed = false;
    // Present from close() until the delivery after it.
    std::optional<QPromise<void>> m_closedPromise;
};

} // namespace quillmoss
