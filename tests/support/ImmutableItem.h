#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quillmoss::test {

// Marks a file or folder immutable until the end of the scope: nobody, root included, may
// change, rename or remove it, or add to a folder, and the refusal is "operation not
// permitted". Needs a file system that keeps the flag and the right to set it.
class ImmutableItem
{
public:
    explicit ImmutableItem(const QString &path)
        : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        if (m_descriptor < 0 || ::ioctl(m_descriptor, FS_IOC_GETFLAGS, &m_flags) != 0)
            return;
        long flags = m_flags | FS_IMMUTABLE_FL;
        m_applied = ::ioctl(m_descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~ImmutableItem()
    {
        if (m_applied)
            ::ioctl(m_descriptor, FS_IOC_SETFLAGS, &m_flags);
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    ImmutableItem(const ImmutableItem &) = delete;
    ImmutableItem &operator=(const ImmutableItem &) = delete;

    bool applied() const { return m_applied; }

private:
    int m_descriptor;
    long m_flags = 0;
    bool m_applied = false;
};

} // namespace quillmoss::test
