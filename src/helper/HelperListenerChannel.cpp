#include "helper/HelperListenerChannel.h"

#include "platform/HelperFrameReader.h"

#include <QByteArray>

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>

namespace quillmoss {

HelperListenerChannel::HelperListenerChannel(int socket)
    : m_socket(::fcntl(socket, F_DUPFD_CLOEXEC, 0))
{}

bool HelperListenerChannel::send(const QJsonObject &message)
{
    const QByteArray frame = HelperFrameReader::encode(message);
    const std::lock_guard lock(m_mutex);
    if (!m_socket.isOpen())
        return false;
    qsizetype sent = 0;
    while (sent < frame.size()) {
        const ssize_t count = ::send(m_socket.get(), frame.constData() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // A frame cut short leaves the stream unreadable: nothing more goes out.
            m_socket.close();
            return false;
        }
        sent += count;
    }
    return true;
}

void HelperListenerChannel::close()
{
    const std::lock_guard lock(m_mutex);
    if (!m_socket.isOpen())
        return;
    ::shutdown(m_socket.get(), SHUT_RDWR);
    m_socket.close();
}

} // namespace quillmoss
