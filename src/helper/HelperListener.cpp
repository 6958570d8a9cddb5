#include "helper/HelperListener.h"

#include "core/Log.h"
#include "helper/HelperConnectionWorker.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <cerrno>
#include <cstring>
#include <map>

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

} // namespace

Result<FileDescriptor, QString> HelperListener::bindSocket(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    if (encoded.isEmpty() || std::size_t(encoded.size()) >= sizeof address.sun_path)
        return fail(systemError(ENAMETOOLONG));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());

    // Non-blocking, so that taking the pending connections stops when there are none.
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.isOpen())
        return fail(systemError(errno));
    if (::unlink(encoded.constData()) != 0 && errno != ENOENT)
        return fail(systemError(errno));
    if (::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(encoded.constData(), 0666) != 0)
        return fail(systemError(errno));
    return socket;
}

HelperListener::HelperListener(FileDescriptor bound, PeerCodeRequirement requirement, HelperCalls &calls,
                               QObject *parent)
    : QObject(parent)
    , m_socket(std::move(bound))
    , m_requirement(std::move(requirement))
    , m_calls(calls)
    , m_running(std::make_shared<HelperRunningCalls>())
{
    m_checks.setMaxThreadCount(PeerCheckLimits{}.checking);
    // Told through a queued call, so that a call ending inside a worker never deletes it.
    QPointer<HelperListener> self = this;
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
    if (m_notifier)
        return {};
    if (::listen(m_socket.get(), backlog) != 0)
        return fail(systemError(errno));
    m_notifier = new QSocketNotifier(m_socket.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HelperListener::acceptPending);
    return {};
}

bool HelperListener::isBusy() const
{
    return m_running->count > 0;
}

void HelperListener::acceptPending()
{
    // A user who opens connections by the hundred gets one line for each batch, not for each.
    std::map<uid_t, int> turnedAway;
    for (;;) {
        FileDescriptor client(::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client.isOpen())
            break;
        const std::optional<uid_t> uid = PeerCheck::connectedUser(client.get());
        if (!uid)
            qCWarning(lcHelper).noquote() << "Closed a connection unanswered:" << describe(PeerRefusal::unknownPeer);
        else if (!m_queue.enqueue(*uid, std::move(client)))
            ++turnedAway[*uid];
    }
    for (const auto &[uid, count] : turnedAway)
        qCWarning(lcHelper) << "Closed connections of user" << uid
                            << "unanswered, too many of theirs waiting for their check:" << count;
    startChecks();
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
    if (!self)
        co_return;
    m_queue.finished(uid);
    startChecks();
    if (!peer) {
        qCWarning(lcHelper).noquote() << "Closed a connection of user" << uid
                                      << "unanswered:" << describe(peer.error());
        co_return;
    }
    auto *worker = new HelperConnectionWorker(std::move(client), HelperCaller{peer->uid}, m_calls, m_running, this);
    connect(worker, &HelperConnectionWorker::finished, worker, &QObject::deleteLater);
}

} // namespace quillmoss
