#pragma once

#include "core/FileDescriptor.h"
#include "helper/HelperCalls.h"
#include "helper/HelperListenerMessages.h"
#include "platform/HelperFrameReader.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace quillmoss {

class HelperListenerChannel;

// The calls running over all of a listener's connections, a store update whose client has
// gone among them; `idle` is told each time the last one ends. Main thread only.
struct HelperRunningCalls {
    int count = 0;
    std::function<void()> idle;

    void started() { ++count; }
    void ended()
    {
        if (--count == 0 && idle)
            idle();
    }
};

// One checked client's connection: reads its frames and hands each call to `calls` in the
// order they came, one at a time; a store update runs beside the queue, so the connection
// stays free while it lasts. Anything that is not a well-typed call of the four closes the
// connection unanswered. Replies go out on `channel`, which the worker keeps sending from as
// the socket takes them. Main thread only; `calls` outlives the worker.
class HelperConnectionWorker : public QObject
{
    Q_OBJECT
public:
    HelperConnectionWorker(FileDescriptor socket, std::shared_ptr<HelperListenerChannel> channel, HelperCaller caller,
                           HelperCalls &calls, std::shared_ptr<HelperRunningCalls> running, QObject *parent = nullptr);
    ~HelperConnectionWorker() override;

signals:
    // The client is gone and no call of the queue runs: the worker may be deleted.
    void finished();

private:
    void readAvailable();
    void writeKept();
    void take(HelperListenerMessages::Call call);
    QCoro::Task<void> drain();
    QCoro::Task<void> perform(HelperListenerMessages::Call call);
    void close();

    FileDescriptor m_socket;
    std::shared_ptr<HelperListenerChannel> m_channel;
    QSocketNotifier *m_notifier = nullptr;
    QSocketNotifier *m_writable = nullptr;
    HelperFrameReader m_reader;
    HelperCaller m_caller;
    HelperCalls &m_calls;
    std::shared_ptr<HelperRunningCalls> m_running;
    std::deque<HelperListenerMessages::Call> m_pending;
    bool m_draining = false;
    bool m_closed = false;
};

} // namespace quillmoss
