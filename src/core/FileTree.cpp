#include "core/FileTree.h"

#include <QFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss::FileTree {

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString qtPath(const fs::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

FileError errorAt(const fs::path &path, const std::error_code &error)
{
    return FileError{qtPath(path), QString::fromLocal8Bit(error.message())};
}

constexpr fs::perms setIdBits = fs::perms::set_uid | fs::perms::set_gid | fs::perms::sticky_bit;

Result<void, FileError> copyEntry(const fs::path &from, const fs::path &to)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(from, error);
    if (error)
        return fail(errorAt(from, error));
    switch (status.type()) {
    case fs::file_type::symlink: {
        const fs::path target = fs::read_symlink(from, error);
        if (!error)
            fs::create_symlink(target, to, error);
        return error ? Result<void, FileError>(fail(errorAt(to, error))) : Result<void, FileError>();
    }
    case fs::file_type::regular:
        fs::copy_file(from, to, fs::copy_options::none, error);
        break;
    case fs::file_type::directory: {
        // Writable while it is filled; its own permissions are set once it is whole.
        fs::create_directory(to, error);
        if (error)
            return fail(errorAt(to, error));
        for (fs::directory_iterator it(from, error), end; it != end; it.increment(error)) {
            if (error)
                break;
            if (auto copied = copyEntry(it->path(), to / it->path().filename()); !copied)
                return copied;
        }
        if (error)
            return fail(errorAt(from, error));
        break;
    }
    default:
        return fail(FileError{qtPath(from), QStringLiteral("not a file, folder or link")});
    }
    if (error)
        return fail(errorAt(to, error));
    fs::permissions(to, status.permissions() & ~setIdBits, error);
    if (!error)
        fs::last_write_time(to, fs::last_write_time(from, error), error);
    if (error)
        return fail(errorAt(to, error));
    return {};
}

// Gives the owner the right to empty every folder below `path`; links are not followed.
void openUp(const fs::path &path)
{
    std::error_code error;
    if (fs::symlink_status(path, error).type() != fs::file_type::directory)
        return;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        openUp(it->path());
}

std::error_code posixError(int errorNumber)
{
    return {errorNumber, std::generic_category()};
}

// Empties the folder open as `fd` (made writable by its owner first, as a file manager does).
std::error_code removeContents(int fd)
{
    struct stat status = {};
    if (::fstat(fd, &status) == 0 && (status.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(fd, status.st_mode | S_IRWXU);
    // The listing gets a descriptor of its own: the stream owns and closes it.
    const int listed = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR *stream = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!stream) {
        const int error = errno;
        if (listed >= 0)
            ::close(listed);
        return posixError(error);
    }
    std::error_code last;
    while (const dirent *entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (const std::error_code error = removeItemAt(fd, name))
            last = error;
    }
    ::closedir(stream);
    return last;
}

} // namespace

Result<void, FileError> copyItem(const QString &from, const QString &to)
{
    const fs::path target = nativePath(to);
    std::error_code error;
    if (fs::exists(fs::symlink_status(target, error)))
        return fail(FileError{to, QStringLiteral("an item is already there")});
    return copyEntry(nativePath(from), target);
}

bool removeItem(const QString &path)
{
    return !removeItemWithError(path);
}

std::error_code removeItemWithError(const QString &path)
{
    const fs::path item = nativePath(path);
    std::error_code error;
    fs::remove_all(item, error);
    if (error) {
        openUp(item);
        fs::remove_all(item, error);
    }
    std::error_code looked;
    if (!fs::exists(fs::symlink_status(item, looked)))
        return {};
    // Something came back after the removal had seen the tree empty.
    return error ? error : std::make_error_code(std::errc::directory_not_empty);
}

std::error_code removeItemAt(int folder, const QByteArray &name)
{
    // Files and links go at once; a link is removed itself, never what it points to.
    if (::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT)
        return {};
    if (errno != EISDIR && errno != EPERM)
        return posixError(errno);
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::error_code() : posixError(errno);
    const std::error_code emptied = removeContents(fd);
    ::close(fd);
    if (::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
        return {};
    return emptied ? emptied : posixError(errno);
}

} // namespace quillmoss::FileTree
