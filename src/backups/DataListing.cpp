#include "backups/DataListing.h"

#include "core/FileDescriptor.h"

#include <QFile>

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace quillmoss::DataBackup {

namespace {

struct CloseDirectory {
    void operator()(DIR *stream) const { ::closedir(stream); }
};

ListedEntry describe(int folder, const char *rawName)
{
    ListedEntry entry;
    entry.name = QFile::decodeName(rawName);
    // A name that is not valid in the file names' encoding would come back as another name.
    if (QFile::encodeName(entry.name) != QByteArrayView(rawName))
        return entry;
    struct stat status {};
    if (::fstatat(folder, rawName, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return entry;
    entry.readable = true;
    if (S_ISDIR(status.st_mode))
        entry.kind = ListedEntry::Kind::directory;
    else if (S_ISLNK(status.st_mode))
        entry.kind = ListedEntry::Kind::link;
    else if (S_ISREG(status.st_mode))
        entry.kind = ListedEntry::Kind::regular;
    entry.size = qMax<qint64>(0, status.st_size);
    entry.allocatedBytes = qint64(status.st_blocks) * 512;
    entry.modified = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return entry;
}

} // namespace

std::optional<QList<ListedEntry>> listFolder(const QString &folder)
{
    FileDescriptor opened = FileDescriptor::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (!opened.isOpen())
        return std::nullopt;
    const std::unique_ptr<DIR, CloseDirectory> stream(::fdopendir(opened.get()));
    if (!stream)
        return std::nullopt;
    opened.release();
    const int descriptor = ::dirfd(stream.get());
    QList<ListedEntry> entries;
    for (;;) {
        errno = 0;
        const dirent *raw = ::readdir(stream.get());
        if (!raw)
            break;
        const QByteArrayView name(raw->d_name);
        if (name == "." || name == "..")
            continue;
        entries.append(describe(descriptor, raw->d_name));
    }
    if (errno != 0)
        return std::nullopt;
    return entries;
}

QString childPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace quillmoss::DataBackup
