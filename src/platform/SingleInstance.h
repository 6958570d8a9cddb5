#pragma once

#include "core/FileDescriptor.h"

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QDeadlineTimer;
class QLocalServer;
class QLocalSocket;

namespace quillmoss {

// Makes sure one copy of the program runs per user session. The first copy holds a lock file
// and listens on a local socket beside it; a later copy finds the lock held by a live process,
// asks the first one over the socket to bring itself forward, and is expected to quit.
//
// It uses only Qt Core and Network and works before any application object exists: a second
// copy's exchange blocks, and the first copy's socket takes connections at once but answers
// them once an event loop turns.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role { first, second };

    // `folder` empty: $XDG_RUNTIME_DIR (QStandardPaths::RuntimeLocation when unset).
    explicit SingleInstance(QString name = QStringLiteral("quillmoss"), QString folder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock (a dead holder's lock is taken over). first: starts listening. second:
    // sends "reopen" to the first, waits at most 2 s for it to be taken, the wait for a first
    // copy that holds the lock but does not listen yet included. Writes nothing else.
    // Asked again, it answers the role it found the first time.
    Role claim();

Q_SIGNALS:
    // The first copy, when a second one asked.
    void reopenRequested();

private:
    enum class LockOutcome { taken, heldByOther, unusable };

    LockOutcome takeLock();
    bool takeOverDeadHolder();
    void startListening();
    void serveWhenLoopRuns();
    void readRequest(QLocalSocket *socket);
    void askFirstToReopen() const;
    bool connectToFirst(QLocalSocket &socket, const QDeadlineTimer &deadline) const;

    QString m_folder;
    QString m_lockPath;
    QString m_socketPath;
    QLockFile m_lock;
    std::optional<Role> m_role;
    // The listening socket between claim() and the event loop: connections queue in the kernel.
    FileDescriptor m_pendingListener;
    QLocalServer *m_server = nullptr;
};

} // namespace quillmoss
