#include "platform/HelperConnection.h"

#include "platform/PeerCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace quillmoss {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

Result<FileDescriptor, HelperConnection::OpenFailure> connectTo(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    if (encoded.isEmpty() || std::size_t(encoded.size()) >= sizeof address.sun_path)
        return fail(HelperConnection::OpenFailure{false, systemError(ENAMETOOLONG)});
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());

    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.isOpen())
        return fail(HelperConnection::OpenFailure{false, systemError(errno)});
    // Non-blocking, so a helper that does not take connections cannot hold up the caller.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return fail(HelperConnection::OpenFailure{false, systemError(errno)});
    return socket;
}

bool sendAll(int socket, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::send(socket, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        sent += count;
    }
    return true;
}

} // namespace

Result<std::unique_ptr<HelperConnection>, HelperConnection::OpenFailure>
HelperConnection::open(const Endpoint &endpoint)
{
    Result<FileDescriptor, OpenFailure> socket = connectTo(endpoint.socketPath);
    if (!socket)
        return fail(socket.error());

    const QString helper = QFileInfo(endpoint.executable).canonicalFilePath();
    if (helper.isEmpty())
        return fail(OpenFailure{true, describe(PeerRefusal::wrongProgram)});
    const PeerRequirement requirement{endpoint.uid, QFile::encodeName(helper), std::nullopt};
    if (const Result<CheckedPeer, PeerRefusal> peer = PeerCheck::verify(socket->get(), requirement); !peer)
        return fail(OpenFailure{true, describe(peer.error())});

    // Messages go out whole and in order: sending blocks; reading waits for the notifier.
    const int flags = ::fcntl(socket->get(), F_GETFL);
    if (flags < 0 || ::fcntl(socket->get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail(OpenFailure{false, systemError(errno)});
    return std::unique_ptr<HelperConnection>(new HelperConnection(std::move(*socket)));
}

HelperConnection::HelperConnection(FileDescriptor socket)
    : m_socket(std::move(socket))
    , m_notifier(new QSocketNotifier(m_socket.get(), QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &HelperConnection::readAvailable);
}

HelperConnection::~HelperConnection()
{
    invalidate();
}

bool HelperConnection::send(const QJsonObject &message)
{
    if (!m_valid)
        return false;
    return sendAll(m_socket.get(), HelperFrameReader::encode(message));
}

void HelperConnection::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    m_notifier->setEnabled(false);
    m_socket.close();
}

void HelperConnection::readAvailable()
{
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t count = ::recv(m_socket.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (count <= 0) {
            end();
            return;
        }
        m_reader.append(QByteArrayView(buffer.data(), count));
        while (std::optional<QJsonObject> message = m_reader.next()) {
            emit received(*message);
            if (!m_valid)
                return;
        }
        if (m_reader.isBroken()) {
            end();
            return;
        }
    }
}

void HelperConnection::end()
{
    if (!m_valid)
        return;
    invalidate();
    emit interrupted();
}

} // namespace quillmoss
