#include "core/SocketTransfer.h"

#include <array>
#include <cerrno>

#include <sys/socket.h>

namespace quillmoss::SocketTransfer {

bool sendAll(int socket, QByteArrayView bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::send(socket, bytes.data() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        sent += count;
    }
    return true;
}

ReadEnd readAvailable(int socket, const std::function<bool(QByteArrayView)> &take)
{
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t count = ::recv(socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return ReadEnd::drained;
        if (count <= 0)
            return ReadEnd::closed;
        if (!take(QByteArrayView(buffer.data(), count)))
            return ReadEnd::stopped;
    }
}

} // namespace quillmoss::SocketTransfer
