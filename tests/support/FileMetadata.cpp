#include "support/FileMetadata.h"

#include <QFile>
#include <QList>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace quillmoss::test {

namespace {

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Whole seconds rounded down, so a time before 1970 keeps a fraction between 0 and 1.
timespec timeOf(qint64 nanoseconds)
{
    constexpr qint64 perSecond = 1'000'000'000;
    qint64 seconds = nanoseconds / perSecond;
    qint64 fraction = nanoseconds % perSecond;
    if (fraction < 0) {
        seconds -= 1;
        fraction += perSecond;
    }
    return timespec{static_cast<time_t>(seconds), static_cast<long>(fraction)};
}

void appendLittleEndian(QByteArray &bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

std::optional<FileMetadata> fileMetadata(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0)
        return std::nullopt;
    FileMetadata metadata;
    metadata.mode = status.st_mode & 07777;
    metadata.owner = status.st_uid;
    metadata.group = status.st_gid;
    metadata.accessed = nanoseconds(status.st_atim);
    metadata.modified = nanoseconds(status.st_mtim);
    QByteArray names(65536, '\0');
    const ssize_t length = ::llistxattr(native.constData(), names.data(), size_t(names.size()));
    if (length < 0)
        return metadata;
    names.truncate(length);
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value(65536, '\0');
        const ssize_t size = ::lgetxattr(native.constData(), name.constData(), value.data(), size_t(value.size()));
        if (size >= 0)
            metadata.attributes.insert(name, value.left(size));
    }
    return metadata;
}

bool setFileTimes(const QString &path, qint64 accessed, qint64 modified)
{
    const timespec times[2] = {timeOf(accessed), timeOf(modified)};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool setAttribute(const QString &path, const QByteArray &name, const QByteArray &value)
{
    return ::lsetxattr(QFile::encodeName(path).constData(), name.constData(), value.constData(), size_t(value.size()),
                       0)
           == 0;
}

QByteArray aclGrantingRead(unsigned reader)
{
    constexpr quint32 undefinedId = 0xffffffff;
    struct Entry {
        quint32 tag, permissions, id;
    };
    // Sorted by tag as the kernel requires: owner, named user, group, mask, others.
    const QList<Entry> entries{{0x01, 6, undefinedId},
                               {0x02, 4, reader},
                               {0x04, 4, undefinedId},
                               {0x10, 4, undefinedId},
                               {0x20, 0, undefinedId}};
    QByteArray bytes;
    appendLittleEndian(bytes, 2, 4); // the format's version
    for (const Entry &entry : entries) {
        appendLittleEndian(bytes, entry.tag, 2);
        appendLittleEndian(bytes, entry.permissions, 2);
        appendLittleEndian(bytes, entry.id, 4);
    }
    return bytes;
}

qint64 allocatedBytes(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return qint64(status.st_blocks) * 512;
}

} // namespace quillmoss::test
