#include "backups/DataListing.h"

#include <QFile>

#include <cerrno>
#include <climits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss::DataBackup {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

ListedEntry describe(int folder, QByteArrayView rawName)
{
    ListedEntry entry;
    entry.rawName = rawName.toByteArray();
    if (isAscii(rawName)) {
        entry.name = QString::fromLatin1(rawName);
    } else {
        entry.name = QFile::decodeName(entry.rawName);
        // A name that is not valid in the file names' encoding would come back as another name.
        if (QFile::encodeName(entry.name) != entry.rawName)
            return entry;
    }
    struct stat status {};
    if (::fstatat(folder, entry.rawName.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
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

DataFolder DataFolder::open(const QString &path)
{
    return DataFolder(FileDescriptor::open(path, folderFlags));
}

DataFolder DataFolder::child(const ListedEntry &entry) const
{
    if (!isOpen() || !entry.readable)
        return DataFolder(FileDescriptor());
    return DataFolder(FileDescriptor::openAt(m_descriptor, entry.rawName, folderFlags));
}

std::optional<QList<ListedEntry>> DataFolder::entries() const
{
    if (!isOpen() || ::lseek(m_descriptor.get(), 0, SEEK_SET) != 0)
        return std::nullopt;
    QList<ListedEntry> entries;
    // The records straight from the descriptor: no stream of its own to open and close per folder.
    alignas(dirent64) char buffer[32 * 1024];
    for (;;) {
        const ssize_t read = ::getdents64(m_descriptor.get(), buffer, sizeof buffer);
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            return entries;
        for (ssize_t offset = 0; offset < read;) {
            const auto *record = reinterpret_cast<const dirent64 *>(buffer + offset);
            offset += record->d_reclen;
            const QByteArrayView name(record->d_name);
            if (name != "." && name != "..")
                entries.append(describe(m_descriptor.get(), name));
        }
    }
}

QByteArray DataFolder::linkText(const ListedEntry &entry) const
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlinkat(m_descriptor.get(), entry.rawName.constData(), buffer, sizeof buffer);
    return length > 0 ? QByteArray(buffer, length) : QByteArray();
}

std::optional<QList<ListedEntry>> listFolder(const QString &folder)
{
    return DataFolder::open(folder).entries();
}

QString childPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace quillmoss::DataBackup
