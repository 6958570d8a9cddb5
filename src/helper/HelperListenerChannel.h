#pragma once

#include "core/FileDescriptor.h"

#include <QJsonObject>

#include <mutex>

namespace quillmoss {

// The sending side of one client connection, shared by the connection's worker and the calls
// it started: a store update reports its progress from wherever it runs, and a call may end
// after its client has gone. Whole frames go out one at a time; once closed, nothing is sent.
class HelperListenerChannel
{
public:
    explicit HelperListenerChannel(int socket);

    // False when the client is gone or the channel was closed.
    bool send(const QJsonObject &message);
    void close();

private:
    std::mutex m_mutex;
    // A descriptor of its own, so that closing it here never closes a number the worker's
    // notifier still watches, nor one the system has handed out again.
    FileDescriptor m_socket;
};

} // namespace quillmoss
