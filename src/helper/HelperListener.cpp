/*
 * Takes connections on a Unix socket and gives a worker to each client that passes its peer check.
 * bindSocket prepares the socket, and listen starts the notifier that drives acceptPending.
 * Accepted clients wait in m_queue until startChecks hands them to admit, which verifies them on
 * the m_checks pool and returns to the main thread to create the worker. The running-call count is
 * shared with the workers and can outlive the listener, because a store update may still hold it.
 */
#include "helper/HelperListener.h"

#include "core/OutOfDescriptors.h"
#include "helper/HelperConnectionWorker.h"
#include "helper/HelperListenerChannel.h"
#include "helper/HelperLog.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillmoss {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

constexpr int backlog = 16;

// How long the listener leaves its socket alone when it has no descriptor left, not even its
// spare: what is waiting stays in the backlog until a connection ends and frees one.
constexpr int pauseWithoutRoom = 100;

// Holds one descriptor in reserve for refuseWithoutRoom to give up. If opening it fails, that
// method pauses the listener instead.
FileDescriptor openSpare()
{
    return FileDescriptor::open(QStringLiteral("/dev/null"), O_RDONLY);
}

void logRefused(const std::map<uid_t, int> &counts, const char *why)
{
    for (const auto &[uid, count] : counts)
        qCWarning(lcHelper).noquote() << "Closed connections of user" << uid << "unanswered," << why << count;
}

} // namespace

// The connections one batch closed, by reason and user: a user who opens connections by the
// hundred gets one line for each batch, not for each.
struct HelperListener::Refused {
    std::map<uid_t, int> waiting;
    std::map<uid_t, int> served;
    std::map<uid_t, int> withoutRoom;
};

Result<FileDescriptor, QString> HelperListener::bindSocket(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    // The terminating zero must fit too: where sun_path has 108 bytes, a path of 107 passes and
    // one of 108 is refused. An empty path gets the same error.
    if (encoded.isEmpty() || std::size_t(encoded.size()) >= sizeof address.sun_path)
        return fail(systemError(ENAMETOOLONG));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());

    // Non-blocking, so that taking the pending connections stops when there are none.
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.isOpen())
        return fail(systemError(errno));
    // A socket file left at this path would make bind fail; having none there is fine.
    if (::unlink(encoded.constData()) != 0 && errno != ENOENT)
        return fail(systemError(errno));
    // Every user may connect, whatever the umask was at bind; the peer check decides later who is
    // served.
    if (::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(encoded.constData(), 0666) != 0)
        return fail(systemError(errno));
    return socket;
}

HelperListener::HelperListener(FileDescriptor bound, PeerCodeRequirement requirement, HelperCalls &calls,
                               QObject *parent)
    : QObject(parent)
    , m_socket(std::move(bound))
    , m_spare(openSpare())
    , m_requirement(std::move(requirement))
    , m_calls(calls)
    , m_running(std::make_shared<HelperRunningCalls>())
{
    m_checks.setMaxThreadCount(PeerCheckLimits{}.checking);
    // Told through a queued call, so that a call ending inside a worker never deletes it.
    QPointer<HelperListener> self = this;
    // The count can outlive the listener, so the callback holds a guarded pointer rather than a
    // bare one.
    m_running->idle = [self] {
        if (self)
            QMetaObject::invokeMethod(self, &HelperListener::idle, Qt::QueuedConnection);
    };
}

HelperListener::~HelperListener()
{
    m_running->idle = {};
}

Result<void, QString> HelperListener::listen()
{
    // The notifier marks that listening has begun: a second call changes nothing, while a failed
    // one leaves it unset and can be repeated.
    if (m_notifier)
        return {};
    if (::listen(m_socket.get(), backlog) != 0)
        return fail(systemError(errno));
    m_notifier = new QSocketNotifier(m_socket.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HelperListener::acceptPending);
    return {};
}

// Connected clients with no call running do not count. idle arrives queued, and a worker may have
// started its next call by then, so this gives the current state.
bool HelperListener::isBusy() const
{
    return m_running->count > 0;
}

void HelperListener::acceptPending()
{
    Refused refused;
    for (;;) {
        FileDescriptor client(::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client.isOpen()) {
            // True means one waiting connection was taken and closed, so the loop goes on to the
            // next; false leaves the rest in the backlog.
            if (isOutOfDescriptors(errno) && refuseWithoutRoom(refused))
                continue;
            break;
        }
        const std::optional<uid_t> uid = PeerCheck::connectedUser(client.get());
        if (!uid)
            qCWarning(lcHelper).noquote() << "Closed a connection unanswered:" << describe(PeerRefusal::unknownPeer);
        else if (!m_queue.hasRoomFor(*uid))
            ++refused.served[*uid];
        else if (!m_queue.enqueue(*uid, std::move(client)))
            ++refused.waiting[*uid];
    }
    logRefused(refused.waiting, "too many of theirs waiting for their check:");
    logRefused(refused.served, "too many of theirs already served:");
    logRefused(refused.withoutRoom, "no room: the helper is out of file descriptors:");
    startChecks();
}

bool HelperListener::refuseWithoutRoom(Refused &refused)
{
    if (m_spare.isOpen()) {
        // Giving up the spare frees the one descriptor that accept4 needs to take the client.
        m_spare.close();
        FileDescriptor client(::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
        const std::optional<uid_t> uid = client.isOpen() ? PeerCheck::connectedUser(client.get()) : std::nullopt;
        if (uid)
            ++refused.withoutRoom[*uid];
        const bool took = client.isOpen();
        // Closed before the spare is reopened, which needs the descriptor this frees.
        client.close();
        m_spare = openSpare();
        return took;
    }
    qCWarning(lcHelper) << "Left connections waiting: no room, the helper is out of file descriptors";
    // The backlog keeps the socket readable, so an enabled notifier would fire again at once and
    // spin the event loop.
    m_notifier->setEnabled(false);
    QTimer::singleShot(pauseWithoutRoom, this, [this] { m_notifier->setEnabled(true); });
    return false;
}

void HelperListener::startChecks()
{
    while (std::optional<PeerCheckQueue::Turn> turn = m_queue.next())
        (void)admit(turn->uid, std::move(turn->client));
}

QCoro::Task<void> HelperListener::admit(uid_t uid, FileDescriptor client)
{
    // The check can read the client's whole bundle: off the main thread, so that other
    // clients are served meanwhile.
    const int socket = client.get();
    QPointer<HelperListener> self = this;
    auto check = [socket, requirement = m_requirement] { return PeerCheck::verify(socket, requirement); };
    QFuture<Result<CheckedPeer, PeerRefusal>> checked = QtConcurrent::run(&m_checks, std::move(check));
    const Result<CheckedPeer, PeerRefusal> peer = co_await checked;
    // The listener may have gone during the check, so no member is touched before this test.
    if (!self)
        co_return;
    // Reported before the result is looked at, so that a refused client also makes way for the
    // next check.
    m_queue.finished(uid);
    startChecks();
    if (!peer) {
        qCWarning(lcHelper).noquote() << "Closed a connection of user" << uid
                                      << "unanswered:" << describe(peer.error());
        co_return;
    }
    // Room was first asked for at accept time; other connections of the user may have been
    // admitted while this one was checked. Once admitted, a connection must be matched by one call
    // to left: below if its channel fails, otherwise when its worker finishes.
    if (!m_queue.admit(peer->uid)) {
        qCWarning(lcHelper).noquote() << "Closed a connection of user" << uid
                                      << "unanswered: too many of theirs already served";
        co_return;
    }
    auto channel = std::make_shared<HelperListenerChannel>(client.get(), peer->uid);
    if (!channel->isOpen()) {
        m_queue.left(peer->uid);
        qCWarning(lcHelper).noquote() << "Closed a connection of user" << uid
                                      << "unanswered:" << describe(PeerRefusal::outOfDescriptors);
        co_return;
    }
    auto *worker = new HelperConnectionWorker(std::move(client), std::move(channel), HelperCaller{peer->uid}, m_calls,
                                              m_running, this);
    connect(worker, &HelperConnectionWorker::finished, this, [this, served = peer->uid] { m_queue.left(served); });
    // The worker emits finished from inside its own methods, so it is deleted later from the event
    // loop, not here.
    connect(worker, &HelperConnectionWorker::finished, worker, &QObject::deleteLater);
}

} // namespace quillmoss
