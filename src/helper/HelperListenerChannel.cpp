/*
 * Sends JSON messages to one client without waiting for it to read. send() puts a frame behind the
 * kept bytes and writes what the socket takes; flush() carries on from there. One mutex guards the
 * socket, the kept bytes and the callback: public methods lock it, while sendKept() and
 * closeLocked() expect it held.
 */
#include "helper/HelperListenerChannel.h"

#include "helper/HelperLog.h"
#include "platform/HelperFrameReader.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>

namespace quillmoss {

HelperListenerChannel::HelperListenerChannel(int socket, uid_t user)
    : m_socket(::fcntl(socket, F_DUPFD_CLOEXEC, 0))
    , m_user(user)
{
    // The flag belongs to the connection, not the descriptor: the worker's reads stop waiting
    // too, which they never did anyway.
    const int flags = m_socket.isOpen() ? ::fcntl(m_socket.get(), F_GETFL) : -1;
    // A copy that cannot be made non-blocking is given up: a send that waited would hold the mutex
    // and its caller.
    if (flags < 0 || ::fcntl(m_socket.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        m_socket.close();
}

bool HelperListenerChannel::isOpen() const
{
    const std::lock_guard lock(m_mutex);
    return m_socket.isOpen();
}

bool HelperListenerChannel::send(const QJsonObject &message)
{
    const QByteArray frame = HelperFrameReader::encode(message);
    const std::lock_guard lock(m_mutex);
    if (!m_socket.isOpen())
        return false;
    const bool wasKept = !m_kept.isEmpty();
    // Behind what is already kept, so no frame overtakes an earlier one or lands inside one sent
    // in part.
    m_kept.append(frame);
    sendKept();
    if (!m_socket.isOpen())
        return false;
    // Measured after sending, so only bytes the socket refused count.
    if (m_kept.size() > maxUnsent) {
        qCWarning(lcHelper).noquote() << "Closed the connection of user" << m_user << "unanswered: it left more than"
                                      << maxUnsent << "bytes of its replies unread";
        closeLocked();
        return false;
    }
    // Called only when the kept bytes go from none to some, and with the mutex held: it must not
    // call back into this channel.
    if (!wasKept && !m_kept.isEmpty() && m_whenKept)
        m_whenKept();
    return true;
}

bool HelperListenerChannel::flush()
{
    const std::lock_guard lock(m_mutex);
    if (m_socket.isOpen())
        sendKept();
    return !m_kept.isEmpty();
}

void HelperListenerChannel::setWhenKept(std::function<void()> told)
{
    const std::lock_guard lock(m_mutex);
    m_whenKept = std::move(told);
}

void HelperListenerChannel::close()
{
    const std::lock_guard lock(m_mutex);
    closeLocked();
}

void HelperListenerChannel::sendKept()
{
    qsizetype sent = 0;
    while (sent < m_kept.size()) {
        const ssize_t count =
            ::send(m_socket.get(), m_kept.constData() + sent, std::size_t(m_kept.size() - sent), MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (count <= 0) {
            // The client is gone, or a frame was cut short: nothing more goes out.
            closeLocked();
            return;
        }
        sent += count;
    }
    // If 60 of 100 bytes went out, the last 40 stay for the next flush().
    m_kept.remove(0, sent);
}

void HelperListenerChannel::closeLocked()
{
    m_whenKept = {};
    m_kept.clear();
    if (!m_socket.isOpen())
        return;
    ::shutdown(m_socket.get(), SHUT_RDWR);
    m_socket.close();
}

} // namespace quillmoss
