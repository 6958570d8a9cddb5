#include "core/FileDescriptor.h"

#include <QFile>

#include <utility>

#include <cerrno>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quillmoss {

FileDescriptor::~FileDescriptor()
{
    // A writer that cares calls close() itself; for readers a failed close loses nothing.
    close();
}

FileDescriptor::FileDescriptor(FileDescriptor &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{}

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileDescriptor FileDescriptor::open(const QString &path, int flags, int mode)
{
    return FileDescriptor(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode));
}

FileDescriptor FileDescriptor::openAt(const FileDescriptor &folder, const QByteArray &name, int flags)
{
    return FileDescriptor(::openat(folder.get(), name.constData(), flags | O_CLOEXEC));
}

FileDescriptor FileDescriptor::openWithoutLinks(const QString &path, int flags)
{
    const QByteArray encoded = QFile::encodeName(path);
    open_how how = {};
    how.flags = quint64(flags | O_CLOEXEC);
    how.resolve = RESOLVE_NO_SYMLINKS;
    // No wrapper in the C library yet.
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, encoded.constData(), &how, sizeof how);
    return FileDescriptor(fd < 0 ? -1 : int(fd));
}

int FileDescriptor::release()
{
    return std::exchange(m_fd, -1);
}

bool FileDescriptor::close()
{
    if (m_fd < 0)
        return false;
    // Linux releases the descriptor even when close fails, so it is never retried.
    return ::close(std::exchange(m_fd, -1)) == 0;
}

} // namespace quillmoss
