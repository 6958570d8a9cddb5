#include "helper/HelperListener.h"

#include "core/Async.h"
#include "helper/HelperConnectionWorker.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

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
    for (;;) {
        FileDescriptor client(::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client.isOpen())
            return;
        (void)admit(std::move(client));
    }
}

QCoro::Task<void> HelperListener::admit(FileDescriptor client)
{
    // The check reads the client's whole bundle: off the main thread, so that other clients
    // are served meanwhile.
    const int socket = client.get();
    QPointer<HelperListener> self = this;
    auto check = [socket, requirement = m_requirement] { return PeerCheck::verify(socket, requirement); };
    const std::optional<CheckedPeer> peer = co_await runOffMain(std::move(check));
    if (!self || !peer)
        co_return;
    auto *worker = new HelperConnectionWorker(std::move(client), HelperCaller{peer->uid}, m_calls, m_running, this);
    connect(worker, &HelperConnectionWorker::finished, worker, &QObject::deleteLater);
}

} // namespace quillmoss
