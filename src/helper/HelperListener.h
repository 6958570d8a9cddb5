#pragma once

#include "core/FileDescriptor.h"
#include "core/Result.h"
#include "helper/HelperCalls.h"
#include "helper/PeerCheckQueue.h"
#include "platform/PeerCheck.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <qcoro/qcorotask.h>

#include <memory>

#include <sys/types.h>

class QSocketNotifier;

namespace quillmoss {

struct HelperRunningCalls;

// The helper's socket: every client that connects is checked by the code it runs before a
// byte of it is read (PeerCheck's check by code); one that fails is closed unanswered and the
// reason logged. The checks run on threads of the listener's own, taking turns by user
// (PeerCheckQueue), so no user can hold back another's check nor the helper's other work. A
// client that passes gets a worker of its own, which hands its calls to `calls` with the
// client's user as the caller; a user gets only so many connections served at once. Nothing
// a client does holds the main thread: replies a client leaves unread wait in its connection,
// up to a bound past which it is closed. Main thread only; `calls` outlives the listener.
class HelperListener : public QObject
{
    Q_OBJECT
public:
    // The socket at `path`, bound and open to every user (mode 0666), but not yet listening:
    // the system records who listens when listen() is called, so a process that gives up its
    // user does so in between. Whatever was at the path before is removed. Fails with the
    // system's words.
    static Result<FileDescriptor, QString> bindSocket(const QString &path);

    HelperListener(FileDescriptor bound, PeerCodeRequirement requirement, HelperCalls &calls,
                   QObject *parent = nullptr);
    ~HelperListener() override;

    // Starts taking connections; fails with the system's words.
    Result<void, QString> listen();

    // Whether any call runs, a store update whose client has gone among them.
    bool isBusy() const;

signals:
    // The last running call has ended.
    void idle();

private:
    struct Refused;

    void acceptPending();
    bool refuseWithoutRoom(Refused &refused);
    void startChecks();
    QCoro::Task<void> admit(uid_t uid, FileDescriptor client);

    FileDescriptor m_socket;
    // Held in reserve for the moment the process has no descriptor left: given up, it lets a
    // waiting connection be taken and closed with the reason, instead of the socket staying
    // readable and the listener being woken for it over and over.
    FileDescriptor m_spare;
    PeerCodeRequirement m_requirement;
    HelperCalls &m_calls;
    std::shared_ptr<HelperRunningCalls> m_running;
    QSocketNotifier *m_notifier = nullptr;
    PeerCheckQueue m_queue;
    // Declared last, so it is destroyed first: it waits for the checks it runs, which end
    // within their time limit.
    QThreadPool m_checks;
};

} // namespace quillmoss
