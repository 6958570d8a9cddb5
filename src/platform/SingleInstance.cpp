#include "platform/SingleInstance.h"

#include "platform/PlatformLog.h"
#include "platform/ProcFolder.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace quillmoss {

namespace {

constexpr int answerWait = 2000; // ms, for the whole exchange of a second copy
constexpr int connectRetry = 10; // ms between tries while the first copy is not listening yet
constexpr char request[] = "reopen";
constexpr qint64 longestRequest = 64;

QString runtimeFolder(QString folder)
{
    if (!folder.isEmpty())
        return folder;
    folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!folder.isEmpty())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// A zombie has ended; it only waits for its parent to collect its status. An entry that
// cannot be read counts as alive: a lock is never taken from a process that might run.
bool processIsAlive(qint64 pid)
{
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    return ProcFolder().state(static_cast<pid_t>(pid)) != 'Z';
}

FileDescriptor listeningSocket(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    if (encoded.size() >= qsizetype(sizeof address.sun_path)) {
        qCWarning(lcPlatform).noquote() << "The socket path is too long for the system:" << path;
        return {};
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isOpen() || ::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(socket.get(), SOMAXCONN) != 0) {
        qCWarning(lcPlatform).noquote()
            << QStringLiteral("Cannot listen on %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    return socket;
}

} // namespace

SingleInstance::SingleInstance(QString name, QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(runtimeFolder(std::move(folder)))
    , m_lockPath(m_folder + u'/' + name + QStringLiteral(".lock"))
    , m_socketPath(m_folder + u'/' + name + QStringLiteral(".socket"))
    , m_lock(m_lockPath)
{
    // Only a dead holder gives up the lock, however old its file is.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    // The socket goes while the lock is still ours: a copy starting right after may already
    // have put its own socket in the same place.
    delete m_server;
    if (m_pendingListener.isOpen())
        QLocalServer::removeServer(m_socketPath);
}

SingleInstance::Role SingleInstance::claim()
{
    if (m_role)
        return *m_role;
    QDir().mkpath(m_folder);
    switch (takeLock()) {
    case LockOutcome::taken:
        startListening();
        m_role = Role::first;
        break;
    case LockOutcome::unusable:
        // Running twice is better than not running at all.
        qCWarning(lcPlatform).noquote()
            << QStringLiteral("Cannot use the lock file %1: starting without it").arg(m_lockPath);
        m_role = Role::first;
        break;
    case LockOutcome::heldByOther:
        qCInfo(lcPlatform) << "Another copy is running; asking it to come forward";
        askFirstToReopen();
        m_role = Role::second;
        break;
    }
    return *m_role;
}

SingleInstance::LockOutcome SingleInstance::takeLock()
{
    if (m_lock.tryLock(0))
        return LockOutcome::taken;
    if (m_lock.error() != QLockFile::LockFailedError)
        return LockOutcome::unusable;
    return takeOverDeadHolder() ? LockOutcome::taken : LockOutcome::heldByOther;
}

bool SingleInstance::takeOverDeadHolder()
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock.getLockInfo(&pid, &host, &application)) {
        // Gone since (its holder quit), or not readable: one more try settles which.
        return m_lock.tryLock(0);
    }
    if (processIsAlive(pid))
        return false;
    qCInfo(lcPlatform).noquote()
        << QStringLiteral("Taking over the lock of process %1, which ended without releasing it").arg(pid);
    // The removal itself fails while any process holds the file's native lock.
    return m_lock.removeStaleLockFile() && m_lock.tryLock(0);
}

void SingleInstance::startListening()
{
    // A socket file left by a copy that died would keep the name taken.
    QLocalServer::removeServer(m_socketPath);
    m_pendingListener = listeningSocket(m_socketPath);
    if (!m_pendingListener.isOpen())
        return;
    if (QAbstractEventDispatcher::instance())
        serveWhenLoopRuns();
    else // a queued call waits for the application object and its loop
        QMetaObject::invokeMethod(this, &SingleInstance::serveWhenLoopRuns, Qt::QueuedConnection);
}

void SingleInstance::serveWhenLoopRuns()
{
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
            readRequest(socket);
        }
    });
    // The server owns the descriptor from here on, and closes it with itself.
    if (!m_server->listen(m_pendingListener.release()))
        qCWarning(lcPlatform).noquote()
            << QStringLiteral("Cannot serve %1: %2").arg(m_socketPath, m_server->errorString());
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > longestRequest)
            socket->abort();
        return;
    }
    if (socket->readLine(longestRequest + 1).trimmed() != request) {
        qCWarning(lcPlatform) << "Ignoring a request on the single-instance socket that is not ours";
        socket->abort();
        return;
    }
    socket->write("ok\n");
    socket->disconnectFromServer();
    qCInfo(lcPlatform) << "Another copy asked this one to come forward";
    Q_EMIT reopenRequested();
}

void SingleInstance::askFirstToReopen() const
{
    const QDeadlineTimer deadline(answerWait);
    QLocalSocket socket;
    bool answered = connectToFirst(socket, deadline);
    if (answered) {
        socket.write(QByteArray(request) + '\n');
        answered = socket.waitForBytesWritten(int(deadline.remainingTime()));
    }
    while (answered && !socket.canReadLine())
        answered = socket.waitForReadyRead(int(deadline.remainingTime()));
    if (!answered)
        qCWarning(lcPlatform).noquote()
            << QStringLiteral("The running copy did not answer on %1: %2").arg(m_socketPath, socket.errorString());
}

// The first copy takes the lock a moment before its socket listens, so a copy started at the same
// instant can find the lock held and no one on the socket yet (no socket file, or one left by a
// copy that died); it tries again until the first listens or the wait is over.
bool SingleInstance::connectToFirst(QLocalSocket &socket, const QDeadlineTimer &deadline) const
{
    bool told = false;
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            return true;
        const QLocalSocket::LocalSocketError error = socket.error();
        const bool notListeningYet =
            error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
        if (!notListeningYet || deadline.hasExpired())
            return false;
        if (!told) {
            qCInfo(lcPlatform).noquote()
                << QStringLiteral("The running copy is not listening on %1 yet; waiting for it").arg(m_socketPath);
            told = true;
        }
        socket.abort();
        QThread::msleep(std::min<qint64>(connectRetry, deadline.remainingTime()));
    }
}

} // namespace quillmoss
