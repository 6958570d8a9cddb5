#include "platform/HelperConnection.h"

#include "core/SocketTransfer.h"
#include "platform/PeerCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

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
    return SocketTransfer::sendAll(m_socket.get(), HelperFrameReader::encode(message));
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
    const SocketTransfer::ReadEnd read = SocketTransfer::readAvailable(m_socket.get(), [this](QByteArrayView chunk) {
        m_reader.append(chunk);
        while (std::optional<QJsonObject> message = m_reader.next()) {
            emit received(*message);
            if (!m_valid)
                return false;
        }
        if (m_reader.isBroken()) {
            end();
            return false;
        }
        return true;
    });
    if (read == SocketTransfer::ReadEnd::closed)
        end();
}

void HelperConnection::end()
{
    if (!m_valid)
        return;
    invalidate();
    emit interrupted();
}

} // namespace quillmoss
