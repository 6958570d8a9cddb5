#pragma once

#include "core/FileDescriptor.h"

#include <QByteArray>
#include <QJsonObject>

#include <functional>
#include <mutex>

#include <sys/types.h>

namespace quillmoss {

// The sending side of one client connection, shared by the connection's worker and the calls
// it started: a store update reports its progress from wherever it runs, and a call may end
// after its client has gone. Whole frames go out in order; once closed, nothing is sent.
//
// Nothing here waits for the client: what its socket does not take at once is kept, and the
// worker hands it on once the socket is writable. A client that does not read cannot hold the
// helper's main thread, and one that leaves more than maxUnsent unread is closed.
class HelperListenerChannel
{
public:
    // A client reads each reply as it comes, and even a store update's progress is a few
    // hundred frames of a hundred bytes: this is far more than a reading client ever leaves
    // behind, and small enough that a user's connections, capped in number, cost little.
    static constexpr qsizetype maxUnsent = 256 * 1024;

    // `user` names the client in the log. Not open when no descriptor was left for it.
    HelperListenerChannel(int socket, uid_t user);

    bool isOpen() const;
    // False when the client is gone or the channel was closed, now or for sending too much
    // that the client left unread.
    bool send(const QJsonObject &message);
    // Sends what was kept that the socket takes now; true while some is still kept.
    bool flush();
    // Told each time bytes start to be kept, on the thread that sent them; told no more once
    // the channel is closed.
    void setWhenKept(std::function<void()> told);
    void close();

private:
    void sendKept();
    void closeLocked();

    mutable std::mutex m_mutex;
    // A descriptor of its own, so that closing it here never closes a number the worker's
    // notifiers still watch, nor one the system has handed out again.
    FileDescriptor m_socket;
    uid_t m_user = 0;
    QByteArray m_kept;
    std::function<void()> m_whenKept;
};

} // namespace quillmoss
