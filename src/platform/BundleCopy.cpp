#include "platform/BundleCopy.h"

#include "core/FileDescriptor.h"

#include <QByteArray>
#include <QFile>

#include <array>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

namespace {

constexpr mode_t keptModeBits = 07777 & ~(S_ISUID | S_ISGID);

// One level of the walk: an open folder on each side and the paths they stand for, for errors.
struct Side {
    const FileDescriptor &folder;
    QByteArray path;
};

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder + '/' + name;
}

Failure<SystemError> systemFailure(int errorNumber, const QByteArray &path)
{
    return fail(SystemError::posix(errorNumber, QFile::decodeName(path)));
}

Result<void, SystemError> keepTimesAndMode(int fd, const struct stat &status, const QByteArray &path)
{
    const std::array<timespec, 2> times{status.st_atim, status.st_mtim};
    if (::futimens(fd, times.data()) != 0 || ::fchmod(fd, status.st_mode & keptModeBits) != 0)
        return systemFailure(errno, path);
    return {};
}

bool copyBytes(int source, int target, off_t size)
{
    off_t left = size;
    bool ranged = true;
    while (left > 0) {
        ssize_t moved = -1;
        if (ranged) {
            moved = ::copy_file_range(source, nullptr, target, nullptr, size_t(left), 0);
            if (moved < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                ranged = false;
                continue;
            }
        } else {
            std::array<char, 1 << 16> buffer;
            moved = ::read(source, buffer.data(), buffer.size());
            for (ssize_t written = 0; moved > 0 && written < moved;) {
                const ssize_t now = ::write(target, buffer.data() + written, size_t(moved - written));
                if (now < 0) {
                    if (errno == EINTR)
                        continue;
                    return false;
                }
                written += now;
            }
        }
        if (moved < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // The file shrank while it was read.
        if (moved == 0)
            break;
        left -= moved;
    }
    return true;
}

// An entry named `name` in the source folder and `newName` in the target folder.
struct Names {
    const QByteArray &name;
    const QByteArray &newName;
};

Result<void, SystemError> copyFile(const Side &from, const Side &to, Names names)
{
    const QByteArray sourcePath = joined(from.path, names.name);
    const QByteArray targetPath = joined(to.path, names.newName);
    const FileDescriptor source = FileDescriptor::openAt(from.folder, names.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    struct stat status = {};
    if (!source.isOpen() || ::fstat(source.get(), &status) != 0)
        return systemFailure(errno, sourcePath);
    const int created = ::openat(to.folder.get(), names.newName.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (created < 0)
        return systemFailure(errno, targetPath);
    FileDescriptor target(created);
    if (!copyBytes(source.get(), target.get(), status.st_size))
        return systemFailure(errno, targetPath);
    if (auto kept = keepTimesAndMode(target.get(), status, targetPath); !kept)
        return kept;
    if (!target.close())
        return systemFailure(errno, targetPath);
    return {};
}

Result<void, SystemError> copyLink(const Side &from, const Side &to, Names names)
{
    std::array<char, 4096> buffer;
    const ssize_t length = ::readlinkat(from.folder.get(), names.name.constData(), buffer.data(), buffer.size());
    if (length < 0)
        return systemFailure(errno, joined(from.path, names.name));
    if (size_t(length) >= buffer.size())
        return systemFailure(ENAMETOOLONG, joined(from.path, names.name));
    const QByteArray target(buffer.data(), length);
    if (::symlinkat(target.constData(), to.folder.get(), names.newName.constData()) != 0)
        return systemFailure(errno, joined(to.path, names.newName));
    return {};
}

Result<void, SystemError> copyFolderContents(const Side &from, const Side &to);

Result<void, SystemError> copyFolder(const Side &from, const Side &to, Names names)
{
    const QByteArray sourcePath = joined(from.path, names.name);
    const QByteArray targetPath = joined(to.path, names.newName);
    const FileDescriptor source = FileDescriptor::openAt(from.folder, names.name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    struct stat status = {};
    if (!source.isOpen() || ::fstat(source.get(), &status) != 0)
        return systemFailure(errno, sourcePath);
    // Writable while it is filled; its own mode is set once it is whole.
    if (::mkdirat(to.folder.get(), names.newName.constData(), S_IRWXU) != 0)
        return systemFailure(errno, targetPath);
    const FileDescriptor target = FileDescriptor::openAt(to.folder, names.newName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (!target.isOpen())
        return systemFailure(errno, targetPath);
    if (auto copied = copyFolderContents({source, sourcePath}, {target, targetPath}); !copied)
        return copied;
    return keepTimesAndMode(target.get(), status, targetPath);
}

Result<void, SystemError> copyEntry(const Side &from, const Side &to, Names names)
{
    struct stat status = {};
    if (::fstatat(from.folder.get(), names.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return systemFailure(errno, joined(from.path, names.name));
    if (S_ISDIR(status.st_mode))
        return copyFolder(from, to, names);
    if (S_ISLNK(status.st_mode))
        return copyLink(from, to, names);
    if (S_ISREG(status.st_mode))
        return copyFile(from, to, names);
    // A pipe, socket or device has no place in a bundle.
    return systemFailure(EINVAL, joined(from.path, names.name));
}

Result<void, SystemError> copyFolderContents(const Side &from, const Side &to)
{
    // The listing gets a descriptor of its own: the stream owns and closes it.
    const int listed = ::fcntl(from.folder.get(), F_DUPFD_CLOEXEC, 0);
    DIR *stream = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!stream) {
        const int error = errno;
        if (listed >= 0)
            ::close(listed);
        return systemFailure(error, from.path);
    }
    ::rewinddir(stream);
    Result<void, SystemError> outcome;
    errno = 0;
    while (const dirent *entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") {
            outcome = copyEntry(from, to, {name, name});
            if (!outcome)
                break;
        }
        errno = 0;
    }
    if (outcome && errno != 0)
        outcome = systemFailure(errno, from.path);
    ::closedir(stream);
    return outcome;
}

} // namespace

Result<void, SystemError> BundleCopy::copy(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const qsizetype sourceCut = source.lastIndexOf('/');
    const qsizetype targetCut = target.lastIndexOf('/');
    if (sourceCut < 0 || targetCut < 0)
        return systemFailure(EINVAL, sourceCut < 0 ? source : target);
    const QByteArray sourceParent = sourceCut == 0 ? QByteArray("/") : source.left(sourceCut);
    const QByteArray targetParent = targetCut == 0 ? QByteArray("/") : target.left(targetCut);
    const FileDescriptor sourceFolder = FileDescriptor::open(QFile::decodeName(sourceParent), O_RDONLY | O_DIRECTORY);
    if (!sourceFolder.isOpen())
        return systemFailure(errno, sourceParent);
    const FileDescriptor targetFolder = FileDescriptor::open(QFile::decodeName(targetParent), O_RDONLY | O_DIRECTORY);
    if (!targetFolder.isOpen())
        return systemFailure(errno, targetParent);
    const QByteArray sourceName = source.mid(sourceCut + 1);
    const QByteArray targetName = target.mid(targetCut + 1);
    return copyEntry({sourceFolder, sourceParent}, {targetFolder, targetParent}, {sourceName, targetName});
}

Result<void, SystemError> BundleCopy::copyAt(const HeldItem &from, const HeldItem &to)
{
    const auto parent = [](const QString &path) {
        const QByteArray encoded = QFile::encodeName(path);
        return encoded.left(qMax<qsizetype>(encoded.lastIndexOf('/'), 0));
    };
    return copyEntry({from.folder, parent(from.path)}, {to.folder, parent(to.path)}, {from.name, to.name});
}

} // namespace quillmoss
