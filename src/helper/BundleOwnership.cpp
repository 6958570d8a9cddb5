/*
 * Walks a bundle's tree depth first, handing each item to a new owner and trimming its mode.
 * giveItem changes one item and passes a folder on to giveEntries, which calls giveItem for what
 * the folder holds. Each step names an item relative to an open folder descriptor; the path string
 * travels along for error messages. The first failure ends the walk, and items already changed
 * stay changed.
 */
#include "helper/BundleOwnership.h"

#include "core/FileDescriptor.h"

#include <QFile>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

namespace {

// Deeper than any bundle; a tree deeper still is refused rather than walked.
constexpr int maxDepth = 64;

constexpr mode_t othersWrite = S_IWGRP | S_IWOTH;

Result<void, SystemError> giveItem(int folder, const QByteArray &name, const QString &path, uid_t owner, gid_t group,
                                   int depth);

Result<void, SystemError> giveEntries(const FileDescriptor &folder, const QString &path, uid_t owner, gid_t group,
                                      int depth)
{
    // The stream closes its own copy of the descriptor.
    DIR *stream = ::fdopendir(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
    if (!stream)
        return fail(SystemError::posix(errno, path));
    Result<void, SystemError> given;
    // A failed item ends the loop through this condition, so the stream is still closed below.
    while (given) {
        // readdir returns null both at the end and on an error; errno tells them apart only if
        // cleared first.
        errno = 0;
        const dirent *entry = ::readdir(stream);
        if (!entry) {
            if (errno != 0)
                given = fail(SystemError::posix(errno, path));
            break;
        }
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        given = giveItem(folder.get(), name, path + u'/' + QFile::decodeName(name), owner, group, depth + 1);
    }
    ::closedir(stream);
    return given;
}

Result<void, SystemError> giveItem(int folder, const QByteArray &name, const QString &path, uid_t owner, gid_t group,
                                   int depth)
{
    // The bundle is depth 0 and its entries 1, so an item at 64 still passes and one at 65 fails.
    if (depth > maxDepth)
        return fail(SystemError::posix(ELOOP, path));
    struct stat status {};
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(SystemError::posix(errno, path));
    if (S_ISLNK(status.st_mode)) {
        if (::fchownat(folder, name.constData(), owner, group, AT_SYMLINK_NOFOLLOW) != 0)
            return fail(SystemError::posix(errno, path));
        return {};
    }
    if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode))
        return fail(SystemError::posix(EPERM, path));
    // Opened, not named, from here on: the item changed is the one whose kind was read.
    const int flags =
        S_ISDIR(status.st_mode) ? O_RDONLY | O_DIRECTORY | O_NOFOLLOW : O_RDONLY | O_NOFOLLOW | O_NONBLOCK;
    FileDescriptor item(::openat(folder, name.constData(), flags | O_CLOEXEC));
    struct stat opened {};
    if (!item.isOpen() || ::fstat(item.get(), &opened) != 0)
        return fail(SystemError::posix(errno, path));
    // The name may have come to mean another item between fstatat and openat; a differing device
    // or inode number shows it.
    if (opened.st_dev != status.st_dev || opened.st_ino != status.st_ino)
        return fail(SystemError::posix(EAGAIN, path));
    // A folder keeps at most 07755 and a file 01755: a file of mode 04775 ends as 0755, a folder
    // of 02775 as 02755.
    const mode_t kept = S_ISDIR(opened.st_mode) ? 07777 & ~othersWrite : 01777 & ~othersWrite;
    if (::fchown(item.get(), owner, group) != 0 || ::fchmod(item.get(), opened.st_mode & kept) != 0)
        return fail(SystemError::posix(errno, path));
    if (S_ISDIR(opened.st_mode))
        return giveEntries(item, path, owner, group, depth);
    return {};
}

} // namespace

Result<void, SystemError> BundleOwnership::give(const HeldItem &bundle, uid_t owner, gid_t group)
{
    return giveItem(bundle.folder.get(), bundle.name, bundle.path, owner, group, 0);
}

} // namespace quillmoss
