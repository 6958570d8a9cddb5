#include "helper/HelperListenerChannel.h"

#include "core/SocketTransfer.h"
#include "platform/HelperFrameReader.h"

#include <QByteArray>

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
    if (!SocketTransfer::sendAll(m_socket.get(), frame)) {
        // A frame cut short leaves the stream unreadable: nothing more goes out.
        m_socket.close();
        return false;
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
