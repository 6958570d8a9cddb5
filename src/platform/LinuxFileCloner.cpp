#include "platform/FileCloner.h"

#include "core/FileDescriptor.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cerrno>
#include <mutex>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quillmoss {

namespace {

FileError failure(const QString &path, int error)
{
    return {path, qt_error_string(error)};
}

// The attributes a copy must carry or fail: the user's own and the access-control list. Others
// (security labels, trusted ones) need rights this process may not have and are kept where it
// may set them.
bool mustKeep(const QByteArray &name)
{
    return name.startsWith("user.") || name == "system.posix_acl_access";
}

// The names of the extended attributes of `fd`; nothing when they cannot be listed. A file
// system without extended attributes has none.
std::optional<QList<QByteArray>> attributeNames(int fd)
{
    QByteArray buffer;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(QList<QByteArray>()) : std::nullopt;
        // Most files carry none: no second call to read an empty list.
        if (size == 0)
            return QList<QByteArray>();
        buffer.resize(size);
        const ssize_t read = ::flistxattr(fd, buffer.data(), buffer.size());
        if (read >= 0) {
            buffer.truncate(read);
            break;
        }
        // The list grew between the two calls.
        if (errno != ERANGE)
            return std::nullopt;
    }
    QList<QByteArray> names = buffer.split('\0');
    names.removeAll(QByteArray());
    return names;
}

std::optional<QByteArray> attributeValue(int fd, const QByteArray &name)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t read = ::fgetxattr(fd, name.constData(), value.data(), value.size());
        if (read >= 0) {
            value.truncate(read);
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

class FileCopy
{
public:
    FileCopy(const QString &source, const QString &target)
        : m_sourcePath(source)
        , m_targetPath(target)
    {}

    ~FileCopy()
    {
        // Only what this copy created is removed, and only when it did not finish.
        if (m_created && !m_finished)
            ::unlink(QFile::encodeName(m_targetPath).constData());
    }

    Result<void, FileError> run(bool cloneOnly)
    {
        if (auto opened = open(); !opened)
            return opened;
        if (cloneOnly) {
            if (::ioctl(m_target.get(), FICLONE, m_source.get()) != 0) {
                m_cloneError = errno;
                return fail(failure(m_targetPath, errno));
            }
        } else if (!copyData()) {
            return fail(failure(m_targetPath, errno));
        }
        if (auto kept = keepAttributes(); !kept)
            return kept;
        if (!m_target.close())
            return fail(failure(m_targetPath, errno));
        m_finished = true;
        return {};
    }

    // Why the volume would not clone, when that is why the clone failed.
    int cloneError() const { return m_cloneError; }

private:
    Result<void, FileError> open()
    {
        // Non-blocking, so a pipe put where a file was cannot hold the copy up.
        m_source = FileDescriptor::open(m_sourcePath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (!m_source.isOpen())
            return fail(failure(m_sourcePath, errno));
        if (::fstat(m_source.get(), &m_status) != 0)
            return fail(failure(m_sourcePath, errno));
        if (!S_ISREG(m_status.st_mode))
            return fail(FileError{m_sourcePath, QStringLiteral("not a regular file")});
        // Private until the copy is whole; its own mode is set at the end.
        m_target = FileDescriptor::open(m_targetPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (!m_target.isOpen())
            return fail(failure(m_targetPath, errno));
        m_created = true;
        return {};
    }

    // Only the parts that hold data are copied, so a sparse file stays sparse.
    bool copyData()
    {
        const off_t size = m_status.st_size;
        // A file with a block for every byte has no hole to look for: copied in one range, as
        // most files are, without two seeks each.
        if (off_t(m_status.st_blocks) * 512 >= size)
            return copyRange(0, size);
        off_t offset = 0;
        off_t copiedUpTo = 0;
        while (offset < size) {
            off_t data = ::lseek(m_source.get(), offset, SEEK_DATA);
            off_t hole = size;
            if (data < 0) {
                if (errno == ENXIO)
                    break; // nothing but a hole up to the end
                if (errno != EINVAL)
                    return false;
                data = offset; // no hole search here: copy it all
            } else {
                hole = ::lseek(m_source.get(), data, SEEK_HOLE);
                if (hole < 0 || hole > size)
                    hole = size;
            }
            if (!copyRange(data, hole - data))
                return false;
            offset = copiedUpTo = hole;
        }
        // Only a file that ends in a hole (or is empty) still needs its length.
        return copiedUpTo == size || ::ftruncate(m_target.get(), size) == 0;
    }

    bool copyRange(off_t offset, off_t length)
    {
        off_t in = offset, out = offset;
        while (length > 0 && m_kernelCopy) {
            const ssize_t copied = ::copy_file_range(m_source.get(), &in, m_target.get(), &out, size_t(length), 0);
            if (copied > 0) {
                length -= copied;
                continue;
            }
            if (copied == 0)
                return true; // the file got shorter while it was copied
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return false;
            m_kernelCopy = false;
        }
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        while (length > 0) {
            const ssize_t read = ::pread(m_source.get(), buffer.data(), size_t(qMin<off_t>(buffer.size(), length)), in);
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0)
                return read == 0;
            for (ssize_t written = 0; written < read;) {
                const ssize_t step =
                    ::pwrite(m_target.get(), buffer.constData() + written, size_t(read - written), out);
                if (step < 0 && errno == EINTR)
                    continue;
                if (step <= 0)
                    return false;
                written += step;
                out += step;
            }
            in += read;
            length -= read;
        }
        return true;
    }

    Result<void, FileError> keepAttributes()
    {
        const int target = m_target.get();
        // Best effort: only a privileged process may give a file away. Before the mode, which
        // a change of owner would strip of its set-id bits.
        [[maybe_unused]] const int owned = ::fchown(target, m_status.st_uid, m_status.st_gid);
        const std::optional<QList<QByteArray>> names = attributeNames(m_source.get());
        if (!names)
            return fail(failure(m_sourcePath, errno));
        for (const QByteArray &name : *names) {
            const std::optional<QByteArray> value = attributeValue(m_source.get(), name);
            const bool set = value && ::fsetxattr(target, name.constData(), value->constData(), value->size(), 0) == 0;
            if (!set && mustKeep(name))
                return fail(failure(m_targetPath, errno));
        }
        // After the access-control list, whose mask the group bits of the mode agree with.
        if (::fchmod(target, m_status.st_mode & 07777) != 0)
            return fail(failure(m_targetPath, errno));
        // Last: writing the data and the attributes moved the times.
        const struct timespec times[2] = {m_status.st_atim, m_status.st_mtim};
        if (::futimens(target, times) != 0)
            return fail(failure(m_targetPath, errno));
        return {};
    }

    QString m_sourcePath;
    QString m_targetPath;
    FileDescriptor m_source;
    FileDescriptor m_target;
    struct stat m_status {};
    bool m_created = false;
    bool m_finished = false;
    bool m_kernelCopy = true;
    int m_cloneError = 0;
};

QString parentOf(const QString &path)
{
    return path.left(path.lastIndexOf(u'/'));
}

class LinuxFileCloner final : public FileCloner
{
public:
    Result<void, FileError> clone(const QString &source, const QString &target) const override
    {
        // Files of one folder are copied into one folder one after the other: once those two
        // folders proved to lie on volumes that cannot share blocks, the next file of the pair
        // fails at once instead of making and removing a target first.
        const std::pair<QString, QString> folders{parentOf(source), parentOf(target)};
        {
            std::lock_guard guard(m_mutex);
            if (m_refused == folders)
                return fail(failure(target, EOPNOTSUPP));
        }
        FileCopy attempt(source, target);
        Result<void, FileError> cloned = attempt.run(true);
        if (attempt.cloneError() == EOPNOTSUPP || attempt.cloneError() == EXDEV) {
            std::lock_guard guard(m_mutex);
            m_refused = folders;
        }
        return cloned;
    }

    Result<void, FileError> copy(const QString &source, const QString &target) const override
    {
        return FileCopy(source, target).run(false);
    }

private:
    mutable std::mutex m_mutex;
    mutable std::optional<std::pair<QString, QString>> m_refused;
};

} // namespace

std::unique_ptr<FileCloner> FileCloner::system()
{
    return std::make_unique<LinuxFileCloner>();
}

} // namespace quillmoss
