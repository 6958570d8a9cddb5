#include "records/FolderListing.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

namespace {

FolderListing::Kind kindOfMode(mode_t mode)
{
    if (S_ISLNK(mode))
        return FolderListing::Kind::link;
    return S_ISDIR(mode) ? FolderListing::Kind::folder : FolderListing::Kind::other;
}

// Most file systems say what an entry is in the listing itself; the rest need one lstat.
FolderListing::Kind kindOf(int folder, const dirent64 &entry)
{
    switch (entry.d_type) {
    case DT_DIR:
        return FolderListing::Kind::folder;
    case DT_LNK:
        return FolderListing::Kind::link;
    case DT_UNKNOWN: {
        struct stat status = {};
        if (::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
            return kindOfMode(status.st_mode);
        return FolderListing::Kind::other;
    }
    default:
        return FolderListing::Kind::other;
    }
}

bool isDotOrDotDot(const char *name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

} // namespace

FolderListing FolderListing::read(const QString &path)
{
    FolderListing listing;
    const QByteArray nativePath = QFile::encodeName(path);
    // Non-blocking, as a directory stream opens: nothing planted at the path can hold the walk.
    const int folder =
        path.isEmpty() ? -1 : ::open(nativePath.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (folder < 0) {
        // A path that is missing, climbs through a file or is a file has nothing below it.
        const bool absent = path.isEmpty() || errno == ENOENT || errno == ENOTDIR;
        listing.m_outcome = absent ? Outcome::absent : Outcome::unreadable;
        return listing;
    }
    // Entries straight from the descriptor: a directory stream would first stat the folder,
    // one more system call for every folder a scan looks into. A read error ends the listing
    // with what was read so far, as a directory iterator does.
    listing.m_outcome = Outcome::read;
    alignas(dirent64) char buffer[16 * 1024];
    ssize_t size = 0;
    while ((size = ::getdents64(folder, buffer, sizeof buffer)) > 0) {
        for (ssize_t offset = 0; offset < size;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + offset);
            offset += entry->d_reclen;
            if (!isDotOrDotDot(entry->d_name))
                listing.m_entries.append({QFile::decodeName(entry->d_name), kindOf(folder, *entry)});
        }
    }
    ::close(folder);
    return listing;
}

bool FolderListing::mayHold(QStringView name) const
{
    if (m_outcome != Outcome::read)
        return m_outcome == Outcome::unreadable;
    for (const Entry &entry : m_entries) {
        if (entry.name == name)
            return true;
    }
    return false;
}

} // namespace quillmoss
